// What the Action Wizard offers, edits and reports: the list of actions
// (the engine's presets, then the user's saved ones), the action editor's
// record with its name rules and step moves, and the texts of a batch run
// while it goes and once it ends. Shared by the wizard's dialog and the
// workflow that runs an action over files.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/actions.hpp"

namespace vl::desktop::actions_ui {

using engine::actions::Action;
using engine::actions::Step;

// The presets whose steps the engine can carry out, then the saved actions.
std::vector<Action> action_list(const std::vector<Action>& saved);
// The first action of that name; null when none has it.
const Action* find_action(const std::vector<Action>& list, std::string_view name);
// The name to select: the selected one while the list has it, else the
// first action's; none for an empty list.
std::optional<std::string> selection(const std::vector<Action>& list, const std::optional<std::string>& selected);

// The action being edited, and the saved action's name it replaces on
// Save (none: a new action).
struct ActionEditor {
  std::optional<std::string> saved_name;
  Action action;
  std::size_t add_kind = 0;  // the kind chosen in the add-step row
};
// "New Action…": everything empty.
ActionEditor new_action();
// "Customize selected template": a new action, "{name} copy", the steps.
ActionEditor customized(const Action& action);
// "Edit…" on a saved action.
ActionEditor edit_saved(const Action& saved);

// The name without the white space around it.
std::string trimmed(std::string_view name);
// A built-in preset has exactly that name.
bool is_preset_name(std::string_view name);
// A saved action other than the one being edited has exactly that name.
bool is_other_saved_name(std::string_view name, const std::vector<Action>& saved,
                         const std::optional<std::string>& saved_name);
// The trimmed name belongs to another action.
bool name_taken(const ActionEditor& editor, const std::vector<Action>& saved);
// A name that is not empty nor taken, and at least one step.
bool can_save(const ActionEditor& editor, const std::vector<Action>& saved);
// Stores the edited action under its trimmed name, in place of the saved
// action it was opened on, else after the others; the name to select.
std::string save_editor(ActionEditor editor, std::vector<Action>& saved);

// What a step row asks of the list: swap it with a neighbour, or go.
struct MoveStep {
  std::size_t from = 0;
  std::size_t to = 0;
};
struct RemoveStep {
  std::size_t index = 0;
};
using StepRequest = std::variant<MoveStep, RemoveStep>;
// Out-of-range positions change nothing.
void apply(std::vector<Step>& steps, const StepRequest& request);

// A step of the kind with that id (white space around it ignored) and,
// for a kind that takes one, the text (none counts as empty).
std::optional<Step> step_from_parts(std::string_view kind_id, std::optional<std::string_view> text);
// The translated label, then ": " and the step's text when it has one.
std::string step_detail(const Step& step);

// What a run over files counts: the files written, and for each that
// failed its name, ": " and why.
struct RunTally {
  std::int32_t done = 0;
  std::vector<std::string> failures;
};
// "Running action… file {d} of {t}" while the file at index done of total
// is worked on.
std::string progress_text(std::uint64_t done, std::uint64_t total);
// "{action}: {n} files done" ("1 file done"), then "; failed: {list}".
std::string run_report(std::string_view action, const RunTally& tally);
// The run ended before its report: "The action stopped unexpectedly" and
// the files it wrote.
std::string stopped_report(std::string_view action, const RunTally& tally);

}  // namespace vl::desktop::actions_ui
