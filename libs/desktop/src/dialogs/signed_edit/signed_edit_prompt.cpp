/*
 * Holds at most one edit that would break signatures until the user answers a modal popup, then
 * applies or drops it. A ConfirmSignedEdit request lands in pending_, and that optional drives the
 * rest: draw shows the popup while it is set, state reports it, and document_closed clears it when
 * its document goes. Both buttons and Escape end in answer, which empties pending_ before it acts
 * on the choice.
 */
#include "signed_edit_prompt.hpp"

#include <imgui.h>

#include <nlohmann/json.hpp>
#include <utility>

#include "desktop/core/ctx.hpp"
#include "desktop/core/edits.hpp"
#include "desktop/core/notices.hpp"
#include "desktop/i18n.hpp"
#include "desktop/requests/prompts.hpp"
#include "desktop/ui_scale.hpp"
#include "desktop/widgets.hpp"
#include "shared/button_row.hpp"
#include "shared/prompt_heading.hpp"

namespace vl::desktop {
namespace {

constexpr float kPromptWidth = 460;

}  // namespace

void SignedEditPrompt::attach(CommandTable&, Requests& requests) {
  requests.answer<ConfirmSignedEdit>([this](Ctx&, ConfirmSignedEdit request) { ask(std::move(request)); });
}

void SignedEditPrompt::ask(ConfirmSignedEdit request) {
  // A second request is dropped, not queued, so the text on screen and the edit that answer
  // applies stay the same one.
  if (pending_) return;
  pending_ = std::move(request);
}

void SignedEditPrompt::document_closed(engine::DocumentId id) {
  if (pending_ && pending_->document == id) pending_.reset();
}

void SignedEditPrompt::state(nlohmann::json& out, const Ctx&) const {
  if (!pending_) return;
  nlohmann::json warnings = nlohmann::json::array();
  for (const engine::BrokenSignature& broken : pending_->broken) {
    warnings.push_back(engine::broken_signature_warning(broken));
  }
  out["signed_edit"] = {{"edit", pending_->edit.label()}, {"warnings", std::move(warnings)}};
}

void SignedEditPrompt::answer(Ctx& ctx, bool apply) {
  if (!pending_) return;
  // The slot is emptied before the edit runs, so a request raised while it is applied finds the
  // prompt free.
  ConfirmSignedEdit asked = std::move(*std::exchange(pending_, std::nullopt));
  if (!apply) return;
  const engine::Document* document = ctx.engine().document(asked.document);
  const std::string label = asked.edit.label();
  // An edit asked for at revision 7 is refused once the document stands at 8, since it was made
  // for the earlier pages. A document the engine no longer finds ends in the same notice.
  if (!document || document->revision() != asked.revision) {
    return ctx.notices().show(
        i18n::fill(i18n::tr("{label} was not applied, because the document changed meanwhile."), {{"label", label}}));
  }
  if (ctx.edits().apply_confirmed(asked.document, std::move(asked.edit)) && ctx.window()) {
    ctx.window()->request_repaint();
  }
}

void SignedEditPrompt::draw(Ctx& ctx) {
  if (!pending_) return;
  Widgets& widgets = ctx.widgets();
  const theme::Palette& palette = ctx.palette();
  // Asked for in every frame in which an edit waits, so the popup follows pending_ without a flag
  // of its own.
  ImGui::OpenPopup("signed_edit_prompt");
  if (!ImGui::BeginPopupModal("signed_edit_prompt", nullptr,
                              ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoTitleBar)) {
    return;
  }
  const float width = ui_scale::px(kPromptWidth);
  // The wrap position caps the text's width and the empty item below holds the same width open, so
  // the auto-sized window neither grows with a long warning nor shrinks around a short one.
  ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + width);
  ImGui::Dummy(ImVec2(width, 0));
  prompt_heading(widgets, "triangle-alert",
                 i18n::fill(i18n::tr("{label} would invalidate signatures"), {{"label", pending_->edit.label()}}),
                 theme::semibold(16), palette);
  ImGui::Dummy(ImVec2(0, ui_scale::px(6)));
  for (const engine::BrokenSignature& broken : pending_->broken) {
    widgets.label(engine::broken_signature_warning(broken));
  }
  ImGui::PushStyleColor(ImGuiCol_Text, theme::packed(palette.text_muted));
  widgets.label(
      i18n::tr("The signed version stays readable in the file's history, but the document will show the "
               "signatures as invalid."));
  ImGui::PopStyleColor();
  ImGui::Dummy(ImVec2(0, ui_scale::px(14)));
  // Cancel is the primary button: keeping the signatures valid is the safe answer.
  const std::string_view pressed = button_row(widgets, palette, width, "Cancel", {"Apply anyway"});
  std::optional<bool> chosen;
  if (pressed == "Cancel") chosen = false;
  if (pressed == "Apply anyway") chosen = true;
  if (!chosen && ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape))) chosen = false;
  ImGui::PopTextWrapPos();
  ImGui::EndPopup();
  // Acted on only after EndPopup: answer empties pending_, which the drawing above reads, and the
  // ImGui stacks must be balanced first.
  if (chosen) answer(ctx, *chosen);
}

}  // namespace vl::desktop
