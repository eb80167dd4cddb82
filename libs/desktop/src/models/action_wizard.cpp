/*
 * Backs the action wizard: lists the actions on offer, edits a copy of one, and words the progress
 * and result of a run. An ActionEditor carries the edited action and, when it came from the saved
 * list, the name it was saved under. That saved_name decides whether save_editor replaces an entry
 * or adds one. Names are compared after trimming, against the presets and the other saved actions,
 * so can_save should be asked before save_editor, which doesn't check again.
 */
#include "desktop/models/action_wizard.hpp"

#include <algorithm>
#include <utility>

#include "base/progress.hpp"
#include "desktop/i18n.hpp"

namespace vl::desktop::actions_ui {
namespace {

// One unavailable step is enough to hide a preset. Saved actions are not put through this test and
// stay in the list.
bool offered(const Action& action) {
  return std::all_of(action.steps.begin(), action.steps.end(), [](const Step& step) { return step.available(); });
}

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

std::string files_done(std::int32_t done) {
  return i18n::current().tr_plural(static_cast<std::uint64_t>(done), "{n} file done", "{n} files done");
}

// Brings its own leading "; " so it can follow the count directly, and is empty when nothing
// failed.
std::string failed_list(const RunTally& tally) {
  if (tally.failures.empty()) return {};
  std::string list;
  for (const std::string& failure : tally.failures) {
    if (!list.empty()) list += "; ";
    list += failure;
  }
  return i18n::fill(i18n::tr("; failed: {list}"), {{"list", list}});
}

}  // namespace

std::vector<Action> action_list(const std::vector<Action>& saved) {
  std::vector<Action> list;
  for (const Action& preset : engine::actions::presets()) {
    if (offered(preset)) list.push_back(preset);
  }
  list.insert(list.end(), saved.begin(), saved.end());
  return list;
}

// The pointer leads into list and is valid only until that list is changed or destroyed. When
// names repeat, the first match wins, and presets come before saved actions in action_list.
const Action* find_action(const std::vector<Action>& list, std::string_view name) {
  const auto found = std::find_if(list.begin(), list.end(), [&](const Action& a) { return a.name == name; });
  return found == list.end() ? nullptr : &*found;
}

// Keeps a selection that still exists; otherwise the first action is taken, or nothing from an
// empty list.
std::optional<std::string> selection(const std::vector<Action>& list, const std::optional<std::string>& selected) {
  if (selected && find_action(list, *selected)) return selected;
  if (list.empty()) return std::nullopt;
  return list.front().name;
}

ActionEditor new_action() { return ActionEditor{}; }

// saved_name stays unset, so saving adds a new action and leaves the source as it was. The name
// gets " copy" because a preset's own name would be refused.
ActionEditor customized(const Action& action) {
  ActionEditor editor;
  editor.action = action;
  editor.action.name = action.name + " copy";
  editor.action.built_in = false;
  return editor;
}

// Remembering the old name lets the user rename the action and still replace the same entry.
ActionEditor edit_saved(const Action& saved) {
  ActionEditor editor;
  editor.saved_name = saved.name;
  editor.action = saved;
  return editor;
}

std::string trimmed(std::string_view name) {
  while (!name.empty() && is_space(name.front())) name.remove_prefix(1);
  while (!name.empty() && is_space(name.back())) name.remove_suffix(1);
  return std::string(name);
}

bool is_preset_name(std::string_view name) {
  const auto& presets = engine::actions::presets();
  return std::any_of(presets.begin(), presets.end(), [&](const Action& p) { return p.name == name; });
}

bool is_other_saved_name(std::string_view name, const std::vector<Action>& saved,
                         const std::optional<std::string>& saved_name) {
  // An action may keep its own name. Without this test, editing the steps of a saved "Print" would
  // be refused because "Print" is already in the list.
  if (saved_name && *saved_name == name) return false;
  return std::any_of(saved.begin(), saved.end(), [&](const Action& a) { return a.name == name; });
}

bool name_taken(const ActionEditor& editor, const std::vector<Action>& saved) {
  const std::string name = trimmed(editor.action.name);
  return is_preset_name(name) || is_other_saved_name(name, saved, editor.saved_name);
}

bool can_save(const ActionEditor& editor, const std::vector<Action>& saved) {
  return !trimmed(editor.action.name).empty() && !name_taken(editor, saved) && !editor.action.steps.empty();
}

std::string save_editor(ActionEditor editor, std::vector<Action>& saved) {
  Action action = std::move(editor.action);
  action.name = trimmed(action.name);
  action.built_in = false;
  // Copied before action is moved into the list, where its name would no longer be readable from
  // here.
  std::string name = action.name;
  // Searches by the old name, not the new one. If that entry has been removed meanwhile, the
  // action is appended instead of lost.
  const auto replaced = std::find_if(
      saved.begin(), saved.end(), [&](const Action& a) { return editor.saved_name && a.name == *editor.saved_name; });
  if (replaced != saved.end()) {
    *replaced = std::move(action);
  } else {
    saved.push_back(std::move(action));
  }
  return name;
}

// A move swaps two steps rather than shifting those between: in A, B, C, moving 0 to 2 gives C, B,
// A. Indices past the end are ignored, so an outdated request does nothing.
void apply(std::vector<Step>& steps, const StepRequest& request) {
  if (const auto* move = std::get_if<MoveStep>(&request)) {
    if (move->from < steps.size() && move->to < steps.size()) std::swap(steps[move->from], steps[move->to]);
  } else if (const auto* remove = std::get_if<RemoveStep>(&request)) {
    if (remove->index < steps.size()) steps.erase(steps.begin() + static_cast<std::ptrdiff_t>(remove->index));
  }
}

// A blank kind is refused here; a missing text is passed on as an empty one.
std::optional<Step> step_from_parts(std::string_view kind_id, std::optional<std::string_view> text) {
  const std::string id = trimmed(kind_id);
  if (id.empty()) return std::nullopt;
  return engine::actions::ActionKind::from_id(id, text.value_or(""));
}

std::string step_detail(const Step& step) {
  std::string detail(i18n::tr(step.label()));
  if (step.text() && !step.text()->empty()) detail += ": " + *step.text();
  return detail;
}

// A total of 0 is shown as 1, so the text never reads "of 0".
std::string progress_text(std::uint64_t done, std::uint64_t total) {
  return i18n::fill(
      i18n::tr("Running action\u2026 file {d} of {t}"),
      {{"d", std::to_string(base::working_on(done, total))}, {"t", std::to_string(std::max<std::uint64_t>(total, 1))}});
}

// With 3 files done and two failures, the report reads like "Shrink: 3 files done; failed: a; b".
std::string run_report(std::string_view action, const RunTally& tally) {
  return std::string(action) + ": " + files_done(tally.done) + failed_list(tally);
}

std::string stopped_report(std::string_view action, const RunTally& tally) {
  return i18n::fill(i18n::tr("The action stopped unexpectedly ({report})"), {{"report", run_report(action, tally)}});
}

}  // namespace vl::desktop::actions_ui
