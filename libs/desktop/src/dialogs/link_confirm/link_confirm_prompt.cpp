// Addresses a document asks to open: only web and e-mail addresses are
// kept, and none is opened before the user said yes in the link prompt.
#include "link_confirm_prompt.hpp"

#include <imgui.h>

#include <utility>

#include "desktop/core/ctx.hpp"
#include "desktop/core/notices.hpp"
#include "desktop/i18n.hpp"
#include "desktop/requests/prompts.hpp"
#include "desktop/ui_scale.hpp"
#include "desktop/widgets.hpp"
#include "engine/links.hpp"
#include "platform/system_opener.hpp"

namespace vl::desktop {
namespace {

constexpr float kPromptWidth = 460;
constexpr ImU32 kWarningText = IM_COL32(209, 59, 59, 255);

// A link shares the final return, which also gives a label to a value outside the listed cases, so
// the function never ends without one.
std::string_view source_label(LinkSource source) {
  switch (source) {
    case LinkSource::Button: return i18n::tr("A button");
    case LinkSource::Script: return i18n::tr("A script");
    case LinkSource::UpdateCheck: return i18n::tr("The update check");
    case LinkSource::Link: break;
  }
  return i18n::tr("A link");
}

}  // namespace

void LinkConfirmPrompt::attach(CommandTable&, Requests& requests) {
  requests.answer<ConfirmAddress>([this](Ctx& ctx, ConfirmAddress request) { ask(ctx, std::move(request)); });
}

void LinkConfirmPrompt::ask(Ctx& ctx, ConfirmAddress request) {
  // The check comes before the prompt, so a refused address never becomes pending and the user
  // just gets the notice.
  auto checked = engine::links::check_address(request.address);
  if (!checked.ok()) {
    // A mail address that asks too much is the mail's own fault; any other
    // refusal says what does open.
    const engine::links::LinkError& error = checked.error();
    const bool mail_asks_too_much =
        error.is<engine::links::LinkError::AttachesFile>() || error.is<engine::links::LinkError::EncodedText>();
    // Both texts use the same {who} and {e} places, so one fill below serves either.
    const std::string_view refused =
        mail_asks_too_much ? i18n::tr("{who} in this document tried to open an address Vellarin won't open: {e}.")
                           : i18n::tr(
                                 "{who} in this document tried to open an address Vellarin won't open: {e}. "
                                 "Only web (http, https) and email (mailto) links open from documents.");
    ctx.notices().show(i18n::fill(refused, {{"who", source_label(request.source)}, {"e", error.fmt()}}));
    return;
  }
  // One address waits at a time. A second one that arrives before the answer is dropped without a
  // notice, so the address on screen can't change under the user's hand.
  if (pending_) return;
  // Keeps the text the check returned, not the text of the request; that is what the prompt shows
  // and what is opened.
  pending_ = ConfirmAddress{std::move(checked).value(), request.source};
}

void LinkConfirmPrompt::answer(Ctx& ctx, bool open) {
  if (!pending_) return;
  // Empties the pending address before anything is opened, so one answer opens it at most once,
  // and a refusal or a failed opening also ends the prompt. The address is copied out because the
  // exchanged value is gone after this statement.
  const std::string address = std::exchange(pending_, std::nullopt)->address;
  if (!open) return;
  const base::Status<std::string> opened = opener_ ? opener_(address) : platform::open_with_system(address);
  if (!opened.ok()) ctx.notices().show(opened.error());
}

void LinkConfirmPrompt::draw(Ctx& ctx) {
  if (!pending_) return;
  Widgets& widgets = ctx.widgets();
  const ConfirmAddress& link = *pending_;
  const bool mail = engine::links::is_mail(link.address);
  ImGui::OpenPopup("link_prompt");
  // Leaves before any style or wrap position is pushed, so there is nothing to undo on this path.
  if (!ImGui::BeginPopupModal("link_prompt", nullptr, ImGuiWindowFlags_AlwaysAutoResize)) return;
  ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + ui_scale::px(kPromptWidth));
  // The window sizes itself to its content; this empty item holds it at the prompt's width even
  // when the texts are short.
  ImGui::Dummy(ImVec2(ui_scale::px(kPromptWidth), 0));
  widgets.label(mail ? i18n::tr("Write this email?") : i18n::tr("Open this web page?"));
  const bool from_document = link.source != LinkSource::UpdateCheck;
  // The update check is tested first, so its wording wins whatever the address is; mail or web
  // matters only for addresses from a document.
  const std::string_view asks = !from_document ? i18n::tr("{who} wants to open this release page in your browser:")
                                : mail
                                    ? i18n::tr("{who} in this document wants to open your email app with this address:")
                                    : i18n::tr("{who} in this document wants to open this address in your browser:");
  widgets.label(i18n::fill(asks, {{"who", source_label(link.source)}}));
  // The host gets a line of its own above the full address, where a long address can't bury it.
  // Without a host, the full address alone is shown.
  if (const std::optional<engine::links::LinkHost> host = engine::links::link_host(link.address)) {
    widgets.label(host->host);
    // Mixed alphabets are tested first, so a host with both marks gets the red warning and not the
    // milder one as well.
    if (host->mixed_scripts) {
      ImGui::PushStyleColor(ImGuiCol_Text, kWarningText);
      widgets.label(
          i18n::tr("This web address mixes letters from different alphabets, a common way to imitate "
                   "another site's name."));
      ImGui::PopStyleColor();
    } else if (host->international) {
      widgets.label(
          i18n::tr("This web address uses letters from another alphabet, which can look like familiar ones."));
    }
  }
  // The whole address, the same string that answer passes to the opener.
  widgets.label(link.address);
  if (from_document) {
    widgets.label(
        i18n::tr("Only continue if you trust this document. An address can carry information from the "
                 "document, such as what you typed into its form."));
  }
  // Three states: no value means nothing was chosen in this frame and the prompt stays; false and
  // true are the two answers.
  std::optional<bool> chosen;
  if (widgets.button(i18n::tr("Cancel"))) chosen = false;
  ImGui::SameLine();
  if (widgets.button(mail ? i18n::tr("Open email app") : i18n::tr("Open link"))) chosen = true;
  // Escape counts as Cancel, but a button pressed in the same frame wins.
  if (!chosen && ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape))) chosen = false;
  ImGui::PopTextWrapPos();
  ImGui::EndPopup();
  // Must stay last: answer empties pending_, and the reference link used above points into it.
  if (chosen) answer(ctx, *chosen);
}

}  // namespace vl::desktop
