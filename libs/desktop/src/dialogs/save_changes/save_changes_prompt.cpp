/*
 * Asks whether to save a document before it closes and passes on the choice. The question itself
 * lives outside, behind question_, which this prompt only reads. On each frame draw takes the keys
 * first, then draws the popup if a question is still being asked. Keys, buttons and a vanished
 * document all end in the same AnswerClose request.
 */
#include "save_changes_prompt.hpp"

#include <imgui.h>

#include "desktop/core/ctx.hpp"
#include "desktop/core/requests.hpp"
#include "desktop/i18n.hpp"
#include "desktop/requests/closing.hpp"
#include "desktop/ui_scale.hpp"
#include "desktop/widgets.hpp"
#include "engine/engine.hpp"
#include "save_prompt_rules.hpp"
#include "shared/prompt_heading.hpp"
#include "shell/key.hpp"

namespace vl::desktop {
namespace {

constexpr float kPromptWidth = 420;
constexpr float kDontSaveGap = 24;

bool pressed(shell::Key key) { return ImGui::IsKeyPressed(static_cast<int>(key)); }

// Only gathers the key state for this frame; prompt_key_choice decides what a combination means,
// and none leaves the choice empty.
std::optional<CloseChoice> key_choice() {
  const ImGuiIO& io = ImGui::GetIO();
  PromptKeys keys;
  keys.enter = pressed(shell::Key::Enter);
  keys.escape = pressed(shell::Key::Escape);
  keys.command = io.KeyCtrl;
  keys.alt = io.KeyAlt;
  keys.d = pressed(shell::Key::D);
  keys.n = pressed(shell::Key::N);
  return prompt_key_choice(keys);
}

// The document asked about, fixed when the question was asked; none once
// it is gone.
const engine::Document* asked_about(const Ctx& ctx, const CloseQuestion& question) {
  // Looked up by id on each frame, so a closed document shows up as null rather than as a stale
  // pointer.
  return question.about ? ctx.engine().document(*question.about) : nullptr;
}

}  // namespace

void SaveChangesPrompt::attach(CommandTable&, Requests& requests) { requests.expect<AnswerClose>(); }

void SaveChangesPrompt::draw(Ctx& ctx) {
  const auto answer = [&ctx](CloseChoice choice) { ctx.requests().ask(ctx, AnswerClose{choice}); };
  // The prompt takes its own keys; the next question of a quit shows at once.
  if (const std::optional<CloseChoice> choice = key_choice()) answer(*choice);
  // Read after the key's answer, which may have ended the question or moved on to the next
  // document. What follows then draws the question as it stands now.
  if (!question_->asking) return;
  const engine::Document* document = asked_about(ctx, *question_);
  if (!document) {
    // The document went while the prompt was up: nothing is left to save.
    return answer(CloseChoice::DontSave);
  }
  Widgets& widgets = ctx.widgets();
  const theme::Palette& palette = ctx.palette();
  const std::string name = document->name();
  const std::string shown = elide_middle(name, kPromptNameCharacters);
  // Asked for on each drawn frame, so whether the popup is up follows question_->asking and not a
  // state of its own.
  ImGui::OpenPopup("save_prompt");
  // EndPopup may be called only when this returns true, hence the early return.
  if (!ImGui::BeginPopupModal("save_prompt", nullptr,
                              ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoTitleBar)) {
    return;
  }
  const float left = ImGui::GetCursorPosX();
  const float right = left + ui_scale::px(kPromptWidth);
  ImGui::Dummy(ImVec2(ui_scale::px(kPromptWidth), 0));
  prompt_heading(widgets, "save",
                 i18n::fill(i18n::tr("Save changes to \u201c{name}\u201d before closing?"), {{"name", shown}}),
                 theme::semibold(16), palette);
  // The full name is offered only when the heading shows a shortened one. It goes through "%s" so
  // that a percent sign in a file name isn't read as a format.
  if (shown != name && ImGui::IsItemHovered()) ImGui::SetTooltip("%s", name.c_str());
  ImGui::Dummy(ImVec2(0, ui_scale::px(6)));
  ImGui::PushStyleColor(ImGuiCol_Text, theme::packed(palette.text_muted));
  widgets.label(i18n::tr("Your changes will be lost if you don't save them."));
  ImGui::PopStyleColor();
  ImGui::Dummy(ImVec2(0, ui_scale::px(14)));
  // Laid out from the right edge: Save, Cancel, a gap, Don't save.
  const std::string_view save = i18n::tr("Save"), cancel = i18n::tr("Cancel"), dont = i18n::tr("Don't save");
  const float spacing = ImGui::GetStyle().ItemSpacing.x;
  // Subtracts the widths and gaps from the right edge to find where Don't save starts. At scale 1,
  // with left at 0, pills 60, 70 and 100 wide and a spacing of 8, that is 420 - 60 - 8 - 70 - 24 -
  // 100 = 158, and Save then ends at 420.
  ImGui::SetCursorPosX(right - Widgets::pill_size(save)[0] - spacing - Widgets::pill_size(cancel)[0] -
                       ui_scale::px(kDontSaveGap) - Widgets::pill_size(dont)[0]);
  std::optional<CloseChoice> choice;
  if (widgets.pill_button(dont, false, palette)) choice = CloseChoice::DontSave;
  ImGui::SameLine(0, ui_scale::px(kDontSaveGap));
  if (widgets.pill_button(cancel, false, palette)) choice = CloseChoice::Cancel;
  ImGui::SameLine();
  if (widgets.pill_button(save, true, palette)) choice = CloseChoice::Save;
  ImGui::EndPopup();
  // Answered only after EndPopup, so whatever the answer sets off doesn't run inside the open
  // popup.
  if (choice) answer(*choice);
}

}  // namespace vl::desktop
