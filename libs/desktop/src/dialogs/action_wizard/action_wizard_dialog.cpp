/*
 * Draws the Action Wizard, where an action is picked, edited, saved, deleted or started. body()
 * shows one of two pages: the editor while editor_ holds an action, otherwise the wizard with its
 * list and details. The pages hand over through members: the wizard fills editor_, and saving puts
 * the action into saved_, selects it and sets reveal_ so that the list scrolls to it. Between
 * frames the choice is kept as a name, looked up again in a freshly built list. Start only answers
 * Confirmed; confirmed() asks for the run.
 */
#include "action_wizard_dialog.hpp"

#include <imgui.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "core/path_choice.hpp"
#include "desktop/core/commands.hpp"
#include "desktop/core/ctx.hpp"
#include "desktop/core/dialog_host.hpp"
#include "desktop/core/notices.hpp"
#include "desktop/core/requests.hpp"
#include "desktop/core/settings_table.hpp"
#include "desktop/i18n.hpp"
#include "desktop/requests/actions.hpp"
#include "desktop/theme_fonts.hpp"
#include "desktop/ui_scale.hpp"
#include "shared/button_row.hpp"
#include "shared/grid_row.hpp"
#include "shared/outlined_fields.hpp"
#include "shared/scrolled_body.hpp"

namespace vl::desktop {
namespace {

using actions_ui::Action;
using actions_ui::Step;
using ui_scale::px;

constexpr float kWidth = 640;
// Where a step row's text field starts, unless its label is longer.
constexpr float kStepTextAt = 240;
constexpr float kListWidth = 208;
constexpr float kListMinHeight = 260;
constexpr float kListMaxHeight = 320;
constexpr float kFieldWidth = 320;
constexpr float kStepTextWidth = 220;
constexpr float kStepTextLeast = 80;
constexpr float kKindWidth = 240;

void space(float points) { ImGui::Dummy(ImVec2(0, px(points))); }

void heading(Widgets& widgets, std::string_view text, float size) {
  const theme::FontScope font(theme::semibold(size));
  widgets.label(text);
}

// A framed area of that fill; end_frame closes it.
void begin_frame(const char* id, const theme::Colour& fill, ImVec2 size, float margin) {
  // Pushed before BeginChild, since the child window takes its fill, rounding and padding as it
  // begins. end_frame must follow on every path: its pop counts match the one colour and two
  // variables pushed here.
  ImGui::PushStyleColor(ImGuiCol_ChildBg, theme::packed(fill));
  ImGui::PushStyleVar(ImGuiStyleVar_ChildRounding, px(6));
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(px(margin), px(margin)));
  ImGui::BeginChild(id, size, false, ImGuiWindowFlags_AlwaysUseWindowPadding);
}

void end_frame() {
  ImGui::EndChild();
  ImGui::PopStyleVar(2);
  ImGui::PopStyleColor();
}

// Built-in texts are translated for display only. The untranslated name stays the key for
// selecting and finding an action, whatever the language; the user's own texts are shown as typed.
std::string shown(const Action& action, const std::string& text) {
  return action.built_in ? std::string(i18n::tr(text)) : text;
}

// The actions to pick from, the selected one ticked; a click selects.
// reveal: the selected row is scrolled into view (it was just saved).
void action_list(Widgets& widgets, const theme::Palette& palette, const std::vector<Action>& list,
                 std::optional<std::string>& selected, bool reveal) {
  // The list grows with its rows between two limits and scrolls beyond them. With 20-pixel text
  // lines at scale 1, three actions need 108 and get 260, eight get their 268, and ten need 332
  // and get 320.
  const float rows = ImGui::GetTextLineHeightWithSpacing() * 1.6f * static_cast<float>(list.size()) + px(12);
  const float height = std::clamp(rows, px(kListMinHeight), px(kListMaxHeight));
  begin_frame("action-list", palette.hover_fill, ImVec2(px(kListWidth + 12), height), 6);
  for (const Action& action : list) {
    // Taken before this row's click is handled, so a newly clicked row shows its tick from the
    // next frame. With nothing selected no row matches.
    const bool on = selected == action.name;
    if (widgets.menu_row(shown(action, action.name), on, palette)) selected = action.name;
    if (on && reveal) ImGui::SetScrollHereY(0.5f);
  }
  end_frame();
}

// The selected action's name, description and numbered steps.
void details_pane(Widgets& widgets, const theme::Palette& palette, const Action& action, float width) {
  heading(widgets, shown(action, action.name), 15);
  if (!action.description.empty()) widgets.paragraph(shown(action, action.description), width, palette.text_muted);
  space(6);
  heading(widgets, i18n::tr("Steps"), 13);
  for (std::size_t i = 0; i < action.steps.size(); ++i) {
    widgets.paragraph(std::to_string(i + 1) + ". " + actions_ui::step_detail(action.steps[i]), width, palette.text);
  }
}

// One step of the action being edited: its number and label, its text
// when its kind takes one, and the buttons that move or remove it.
// On the line, at x from the row's start or after what is there.
void same_line_at(float start, float x) {
  ImGui::SameLine();
  // The larger of the two positions wins, so a long label pushes the next item to the right and is
  // never drawn over.
  ImGui::SetCursorPosX(std::max(ImGui::GetCursorPosX(), start + px(x)));
}

std::optional<actions_ui::StepRequest> step_row(Widgets& widgets, Step& step, std::size_t index, std::size_t count) {
  std::optional<actions_ui::StepRequest> asked;
  // The rows repeat the same button labels and field id; the index keeps their widget ids apart.
  ImGui::PushID(static_cast<int>(index));
  const float start = ImGui::GetCursorPosX();
  widgets.field_label(std::to_string(index + 1) + ". " + std::string(i18n::tr(step.label())));
  // The buttons end at the row's right edge; the text field gives way to them.
  const std::string_view remove = i18n::tr("Remove");
  const float spacing = ImGui::GetStyle().ItemSpacing.x;
  const float buttons =
      Widgets::button_width("Down") + Widgets::button_width("Up") + Widgets::button_width(remove) + 2 * spacing;
  if (std::optional<std::string>& text = step.text_mut()) {
    same_line_at(start, kStepTextAt);
    // What is left between the field's start and the buttons, less one gap. At scale 1, with the
    // right edge at 632, buttons 200 wide, a gap of 8 and the field at 248, the room is 176, so
    // the field gets 176 instead of 220. It never gets less than 80, even when that pushes the
    // buttons along.
    const float room = ImGui::GetContentRegionMax().x - buttons - spacing - ImGui::GetCursorPosX();
    widgets.text_input(
        "##step-text", *text, false, {},
        {.width = std::max(std::min(px(kStepTextWidth), room), px(kStepTextLeast)), .name = i18n::tr(step.label())});
  }
  ImGui::SameLine();
  ImGui::SetCursorPosX(std::max(ImGui::GetCursorPosX(), ImGui::GetContentRegionMax().x - buttons));
  // The row only reports what was asked and leaves the steps alone. The ends are guarded, so the
  // target index always exists: of three steps, the first has no Up, the last has no Down, and
  // Down on the middle one gives a move from 1 to 2.
  if (widgets.button("Down", index + 1 < count)) asked = actions_ui::MoveStep{index, index + 1};
  ImGui::SameLine();
  if (widgets.button("Up", index > 0)) asked = actions_ui::MoveStep{index, index - 1};
  ImGui::SameLine();
  if (widgets.button(remove)) asked = actions_ui::RemoveStep{index};
  ImGui::PopID();
  return asked;
}

bool saved_name(const std::vector<Action>& saved, const std::optional<std::string>& name) {
  return name && std::any_of(saved.begin(), saved.end(), [&](const Action& a) { return a.name == *name; });
}

}  // namespace

void ActionWizardDialog::attach(CommandTable& commands, Requests& requests) {
  // Each opens the wizard afresh, two of them with their preset chosen.
  const std::pair<std::string_view, std::optional<std::string>> openers[] = {
      {"actions.wizard", std::nullopt},
      {"actions.distribution", "Prepare for Distribution"},
      {"actions.optimize_scans", "Optimize Scanned Documents"},
  };
  for (const auto& [id, preset] : openers) {
    // The preset is copied into the command because the openers array is gone once attach returns.
    // The command also keeps this, so the dialog must outlive it. Running it drops an edit left
    // open earlier.
    commands.add(id, {[this, preset = preset](Ctx& ctx) {
                        selected_ = preset;
                        editor_.reset();
                        ctx.dialogs().open(Dialog{DialogKind::ActionWizard});
                      },
                      nullptr});
  }
  requests.expect<RunAction>();
}

void ActionWizardDialog::attach_settings(SettingTable& settings) {
  // The saved actions are written from the whole of saved_, so the entries that couldn't be read
  // are handed over along with the others.
  settings.store(id(), "actions",
                 {[this] { return nlohmann::json(actions_ui::saved_actions_json(saved_)); },
                  [this](const nlohmann::json& value) { saved_ = actions_ui::read_saved_actions(value); },
                  [this] { return actions_ui::saved_actions_json(saved_); }});
}

Answer ActionWizardDialog::body(Ctx& ctx) {
  // The flag is set on the first frame whether or not anything was unread, so the notice comes at
  // most once for this object.
  if (!std::exchange(unread_told_, true) && !saved_.unread.empty()) {
    ctx.notices().notify("Saved actions that couldn't be read: {n}. They are kept unchanged ({reason}).",
                         {{"n", std::to_string(saved_.unread.size())}, {"reason", saved_.unread_reason}});
  }
  ImGui::Dummy(ImVec2(px(kWidth), 0));
  if (editor_) {
    const OutlinedFields outlined(ctx.palette());
    editor(ctx, *editor_);
    return Answer::Open;
  }
  return wizard(ctx);
}

Answer ActionWizardDialog::wizard(Ctx& ctx) {
  Widgets& widgets = ctx.widgets();
  const theme::Palette& palette = ctx.palette();
  std::vector<Action>& saved = saved_.actions;
  const float left = ImGui::GetCursorPosX();
  heading(widgets, i18n::tr("Action Wizard"), 18);
  widgets.paragraph("Workflow builder \u2022 Select a preset, customize its steps, then run it on copies of your PDFs.",
                    px(kWidth), palette.text_muted);
  space(8);
  const std::vector<Action> list = actions_ui::action_list(saved);
  // The kept name may be missing from the list by now, after a deletion for example, so it goes
  // through selection() before anything is looked up by it.
  selected_ = actions_ui::selection(list, selected_);
  const Action* chosen = nullptr;
  {
    const ScrolledBody body("action-wizard", px(kWidth));
    action_list(widgets, palette, list, selected_, std::exchange(reveal_, false));
    // Looked up after the list has handled its clicks, so the details follow a click in the same
    // frame. The pointer goes into the local list, a copy that stays intact when Delete removes
    // the saved action below.
    chosen = selected_ ? actions_ui::find_action(list, *selected_) : nullptr;
    if (chosen) {
      ImGui::SameLine(0, px(16));
      ImGui::BeginGroup();
      // At scale 1 the list's frame takes 208 + 12 = 220 and the gap 16, which leaves 640 - 208 -
      // 28 = 404 for the details.
      details_pane(widgets, palette, *chosen, px(kWidth - kListWidth - 28));
      ImGui::EndGroup();
    }
    space(10);
    if (widgets.pill_button(i18n::tr("Customize selected template"), false, palette) && chosen) {
      // The wizard still finishes this frame; body() turns to the editor on the next one.
      editor_ = actions_ui::customized(*chosen);
    }
  }
  space(6);
  if (widgets.pill_button(i18n::tr("New Action\u2026"), false, palette)) editor_ = actions_ui::new_action();
  // Edit and Delete are offered only for a name found among the saved actions, so a preset shows
  // neither unless a saved action shares its name.
  if (saved_name(saved, selected_)) {
    ImGui::SameLine();
    if (widgets.pill_button(i18n::tr("Edit\u2026"), false, palette) && chosen) {
      editor_ = actions_ui::edit_saved(*chosen);
    }
    ImGui::SameLine();
    if (widgets.pill_button(i18n::tr("Delete"), false, palette)) {
      std::erase_if(saved, [&](const Action& a) { return a.name == *selected_; });
      selected_.reset();
    }
  }
  ImGui::SameLine();
  // The width the buttons on this line have used already; button_row gets the rest. With 200 used
  // at scale 1, 440 remain.
  const float used = ImGui::GetCursorPosX() - left;
  const std::string_view pressed =
      button_row(widgets, palette, px(kWidth) - used, "Start", {"Close"}, chosen != nullptr);
  if (pressed == "Start") return Answer::Confirmed;
  return pressed == "Close" ? Answer::Cancelled : Answer::Open;
}

void ActionWizardDialog::editor(Ctx& ctx, actions_ui::ActionEditor& editor) {
  Widgets& widgets = ctx.widgets();
  const theme::Palette& palette = ctx.palette();
  std::vector<Action>& saved = saved_.actions;
  dialog_heading(widgets, editor.saved_name ? "Edit Action" : "New Action");
  {
    const ScrolledBody body("action-editor", px(kWidth));
    ImGui::PushStyleVar(ImGuiStyleVar_CellPadding, ImVec2(px(6), px(4)));
    if (ImGui::BeginTable("action-edit", 2, ImGuiTableFlags_SizingFixedFit)) {
      grid_row(widgets, "Action name:");
      widgets.text_input("##action-name", editor.action.name, false, {},
                         {.width = px(kFieldWidth), .name = i18n::tr("Action name:")});
      grid_row(widgets, "Description:");
      widgets.text_input("##action-description", editor.action.description, false, {},
                         {.width = px(kFieldWidth), .name = i18n::tr("Description:")});
      ImGui::EndTable();
    }
    ImGui::PopStyleVar();
    space(6);
    heading(widgets, i18n::tr("Steps"), 13);
    std::vector<Step>& steps = editor.action.steps;
    const float row = ImGui::GetFrameHeightWithSpacing();
    // Room for at least one row, which the hint needs when there are no steps, plus the frame's
    // two margins of 8. With 27-pixel rows at scale 1, five steps take 151, while twelve would
    // take 340 and are held to 320 and scroll.
    const float height = std::max(1.0f, static_cast<float>(steps.size())) * row + px(16);
    begin_frame("action-steps", palette.hover_fill, ImVec2(px(kWidth), std::min(height, px(kListMaxHeight))), 8);
    if (steps.empty())
      widgets.paragraph(i18n::tr("Add the steps this action runs, in order."), px(kWidth), palette.text_muted);
    // A request is held until all rows are drawn, since moving or removing a step inside the loop
    // would shift the indexes and references still in use. If several rows ask in one frame, the
    // last one counts.
    std::optional<actions_ui::StepRequest> asked;
    for (std::size_t i = 0; i < steps.size(); ++i) {
      if (auto request = step_row(widgets, steps[i], i, steps.size())) asked = request;
    }
    end_frame();
    if (asked) actions_ui::apply(steps, *asked);
    const std::vector<Step> kinds = engine::actions::ActionKind::all();
    std::vector<std::string> labels;
    for (const Step& kind : kinds) labels.emplace_back(i18n::tr(kind.label()));
    // Labels and kinds share their indexes, so the clamped choice is valid for both. The list of
    // kinds must not be empty, or size() - 1 would wrap round.
    editor.add_kind = std::min(editor.add_kind, kinds.size() - 1);
    widgets.combo("##action-add-step", labels, editor.add_kind, px(kKindWidth), {}, i18n::tr("Step to add"));
    ImGui::SameLine();
    if (widgets.button(i18n::tr("Add Step"))) steps.push_back(kinds[editor.add_kind]);
  }
  space(10);
  if (actions_ui::name_taken(editor, saved)) {
    const theme::FontScope small(theme::proportional(12));
    widgets.paragraph(i18n::tr("An action with this name already exists."), px(kWidth), palette.text_muted);
  }
  const std::string_view pressed =
      button_row(widgets, palette, px(kWidth), "Save", {"Cancel"}, actions_ui::can_save(editor, saved));
  if (pressed == "Save") {
    // Takes the action out of editor_ and empties it, which returns the dialog to the wizard. The
    // editor parameter refers to that same object, so nothing may use it after this line or after
    // the reset below.
    selected_ = actions_ui::save_editor(std::move(*std::exchange(editor_, std::nullopt)), saved);
    reveal_ = true;
  } else if (pressed == "Cancel") {
    editor_.reset();
  }
}

void ActionWizardDialog::confirmed(Ctx& ctx) {
  // The wizard's list lived only for its frame, so the action is found again by name. If nothing
  // is selected or the name is gone, no run is asked for.
  const std::vector<Action> list = actions_ui::action_list(saved_.actions);
  const Action* chosen = selected_ ? actions_ui::find_action(list, *selected_) : nullptr;
  if (chosen) ctx.requests().ask(ctx, RunAction{*chosen});
}

}  // namespace vl::desktop
