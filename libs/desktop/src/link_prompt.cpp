// Addresses a document asks to open: only web and e-mail addresses are
// kept, and none is opened before the user said yes in the link prompt.
#include <imgui.h>

#include "base/ascii.hpp"
#include "desktop/app.hpp"
#include "desktop/i18n.hpp"
#include "desktop/ui_scale.hpp"
#include "engine/links.hpp"
#include "platform/system_opener.hpp"

namespace vl::desktop {
namespace {

constexpr float kPromptWidth = 460;
constexpr ImU32 kWarningText = IM_COL32(209, 59, 59, 255);

std::string_view source_label(LinkSource source) {
  switch (source) {
    case LinkSource::Button: return i18n::tr("A button");
    case LinkSource::Script: return i18n::tr("A script");
    case LinkSource::Link: break;
  }
  return i18n::tr("A link");
}

// Addresses that don't start with mailto:, in upper or lower case, get the web wording in the
// prompt. The size test comes first, so a text shorter than the seven-character prefix, such as
// "mail", is simply not mail.
bool is_mail(std::string_view address) {
  constexpr std::string_view kMail = "mailto:";
  return address.size() >= kMail.size() && base::equals_ignoring_ascii_case(address.substr(0, kMail.size()), kMail);
}

}  // namespace

void App::open_link(std::string_view address, LinkSource source) {
  auto checked = engine::links::check_address(address);
  if (!checked.ok()) {
    set_notice(i18n::fill(i18n::tr("{who} in this document tried to open an address Vellarin won't open: {e}."),
                          {{"who", source_label(source)}, {"e", checked.error().fmt()}}));
    return;
  }
  // One question at a time: while a prompt waits, further accepted addresses are dropped without a
  // notice, so the address on screen can't change before the user answers it.
  if (pending_link_) return;
  pending_link_ = PendingLink{std::move(checked).value(), source};
}

void App::answer_link_prompt(bool open) {
  if (!pending_link_) return;
  // Emptying pending_link_ before acting ends the prompt whatever the answer and lets open_link
  // take the next address. The text is copied out, since the exchanged value is gone after this
  // statement.
  const std::string address = std::exchange(pending_link_, std::nullopt)->address;
  if (!open) return;
  // link_opener_, when set, takes the place of the system's opener.
  const base::Status<std::string> opened = link_opener_ ? link_opener_(address) : platform::open_with_system(address);
  if (!opened.ok()) set_notice(opened.error());
}

void App::draw_link_prompt() {
  if (!pending_link_) return;
  const PendingLink& link = *pending_link_;
  const bool mail = is_mail(link.address);
  // Asked for again in each frame while a link is pending, so the popup's own state follows
  // pending_link_. When BeginPopupModal returns false, EndPopup must not be called.
  ImGui::OpenPopup("link_prompt");
  if (!ImGui::BeginPopupModal("link_prompt", nullptr, ImGuiWindowFlags_AlwaysAutoResize)) return;
  // The wrap position is measured within the window, hence the cursor's x added to the width. The
  // empty Dummy keeps the auto-sized window that wide even when the texts are short.
  ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + ui_scale::px(kPromptWidth));
  ImGui::Dummy(ImVec2(ui_scale::px(kPromptWidth), 0));
  widgets_.label(mail ? i18n::tr("Write this email?") : i18n::tr("Open this web page?"));
  const std::string_view asks = mail
                                    ? i18n::tr("{who} in this document wants to open your email app with this address:")
                                    : i18n::tr("{who} in this document wants to open this address in your browser:");
  widgets_.label(i18n::fill(asks, {{"who", source_label(link.source)}}));
  if (const std::optional<engine::links::LinkHost> host = engine::links::link_host(link.address)) {
    widgets_.label(host->host);
    if (host->mixed_scripts) {
      ImGui::PushStyleColor(ImGuiCol_Text, kWarningText);
      widgets_.label(
          i18n::tr("This web address mixes letters from different alphabets, a common way to imitate "
                   "another site's name."));
      ImGui::PopStyleColor();
    } else if (host->international) {
      widgets_.label(
          i18n::tr("This web address uses letters from another alphabet, which can look like familiar ones."));
    }
  }
  widgets_.label(link.address);
  widgets_.label(
      i18n::tr("Only continue if you trust this document. An address can carry information from the "
               "document, such as what you typed into its form."));
  // The answer waits until the popup is ended: answer_link_prompt empties pending_link_, which
  // link refers to, and ImGui's push and begin calls must be closed first.
  std::optional<bool> answer;
  if (widgets_.button(i18n::tr("Cancel"))) answer = false;
  ImGui::SameLine();
  if (widgets_.button(mail ? i18n::tr("Open email app") : i18n::tr("Open link"))) answer = true;
  // Escape means Cancel, but a button pressed in the same frame wins.
  if (!answer && ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape))) answer = false;
  ImGui::PopTextWrapPos();
  ImGui::EndPopup();
  if (answer) answer_link_prompt(*answer);
}

}  // namespace vl::desktop
