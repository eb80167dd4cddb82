#include "signed_edit_prompt.hpp"

#include <imgui.h>

#include <utility>

#include "desktop/core/ctx.hpp"
#include "desktop/core/edits.hpp"
#include "desktop/core/notices.hpp"
#include "desktop/i18n.hpp"
#include "desktop/ui_scale.hpp"
#include "desktop/widgets.hpp"

namespace vl::desktop {
namespace {

constexpr float kPromptWidth = 460;

}  // namespace

void SignedEditPrompt::attach(CommandTable&, Requests& requests) {
  requests.answer<ConfirmSignedEdit>([this](Ctx&, ConfirmSignedEdit request) { ask(std::move(request)); });
}

void SignedEditPrompt::ask(ConfirmSignedEdit request) {
  if (pending_) return;
  pending_ = std::move(request);
}

void SignedEditPrompt::document_closed(engine::DocumentId id) {
  if (pending_ && pending_->document == id) pending_.reset();
}

void SignedEditPrompt::answer(Ctx& ctx, bool apply) {
  if (!pending_) return;
  ConfirmSignedEdit asked = std::move(*std::exchange(pending_, std::nullopt));
  if (!apply) return;
  const engine::Document* document = ctx.engine().document(asked.document);
  const std::string label = asked.edit.label();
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
  ImGui::OpenPopup("signed_edit_prompt");
  if (!ImGui::BeginPopupModal("signed_edit_prompt", nullptr, ImGuiWindowFlags_AlwaysAutoResize)) return;
  ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + ui_scale::px(kPromptWidth));
  ImGui::Dummy(ImVec2(ui_scale::px(kPromptWidth), 0));
  widgets.label(i18n::fill(i18n::tr("{label} would invalidate signatures"), {{"label", pending_->edit.label()}}));
  for (const engine::BrokenSignature& broken : pending_->broken) {
    widgets.label(engine::broken_signature_warning(broken));
  }
  widgets.label(
      i18n::tr("The signed version stays readable in the file's history, but the document will show the "
               "signatures as invalid."));
  std::optional<bool> chosen;
  if (widgets.button(i18n::tr("Cancel"))) chosen = false;
  ImGui::SameLine();
  if (widgets.button(i18n::tr("Apply anyway"))) chosen = true;
  if (!chosen && ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape))) chosen = false;
  ImGui::PopTextWrapPos();
  ImGui::EndPopup();
  if (chosen) answer(ctx, *chosen);
}

}  // namespace vl::desktop
