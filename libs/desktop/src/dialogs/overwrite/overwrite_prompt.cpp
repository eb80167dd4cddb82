/*
 * Holds at most one pending overwrite question and draws it as a modal popup until it is answered.
 * A ConfirmOverwrite request fills asked_, draw shows the popup while it is set, and a button or
 * Escape empties it before the matching callback runs. Closing the document in question drops it
 * without running either callback.
 */
#include "overwrite_prompt.hpp"

#include <imgui.h>

#include <utility>

#include "desktop/core/ctx.hpp"
#include "desktop/i18n.hpp"
#include "desktop/ui_scale.hpp"
#include "desktop/widgets.hpp"
#include "shared/button_row.hpp"
#include "shared/prompt_heading.hpp"

namespace vl::desktop {
namespace {

constexpr float kPromptWidth = 460;

}  // namespace

void OverwritePrompt::attach(CommandTable&, Requests& requests) {
  // A second request replaces one still waiting, whose callbacks are then not run from here.
  requests.answer<ConfirmOverwrite>([this](Ctx&, ConfirmOverwrite asked) { asked_ = std::move(asked); });
}

void OverwritePrompt::document_closed(engine::DocumentId id) {
  if (asked_ && asked_->document == id) asked_.reset();
}

void OverwritePrompt::draw(Ctx& ctx) {
  if (!asked_) return;
  Widgets& widgets = ctx.widgets();
  const theme::Palette& palette = ctx.palette();
  ImGui::OpenPopup("overwrite_prompt");
  if (!ImGui::BeginPopupModal("overwrite_prompt", nullptr,
                              ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoTitleBar)) {
    return;
  }
  const float width = ui_scale::px(kPromptWidth);
  ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + width);
  ImGui::Dummy(ImVec2(width, 0));
  prompt_heading(
      widgets, "triangle-alert",
      i18n::fill(i18n::tr("{name} was changed by another program since you opened it."), {{"name", asked_->name}}),
      theme::semibold(16), palette);
  ImGui::Dummy(ImVec2(0, ui_scale::px(14)));
  // Another file is the safe answer: both versions are kept.
  const std::string_view pressed = button_row(widgets, palette, width, "Save As\u2026", {"Save anyway", "Cancel"});
  // Escape counts only when no button was pressed in the same frame.
  const bool cancelled =
      pressed == "Cancel" || (pressed.empty() && ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape)));
  ImGui::PopTextWrapPos();
  ImGui::EndPopup();
  if (pressed.empty() && !cancelled) return;
  // The prompt is gone before its answer runs, which may ask again.
  ConfirmOverwrite asked = std::move(*std::exchange(asked_, std::nullopt));
  // Either callback may be empty, and then the choice only closes the prompt; Cancel matches
  // neither line.
  if (pressed == "Save anyway" && asked.save_anyway) asked.save_anyway(ctx);
  if (pressed == "Save As\u2026" && asked.save_as) asked.save_as(ctx);
}

}  // namespace vl::desktop
