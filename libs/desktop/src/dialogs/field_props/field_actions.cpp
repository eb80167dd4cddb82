/*
 * Names the kinds of action and moves the action being composed into the field's list, replacing
 * any with the same trigger.
 */
#include "desktop/dialogs/field_props/field_actions.hpp"

#include <algorithm>

namespace vl::desktop::prepare {

std::string_view action_kind_label(std::uint8_t kind) {
  static constexpr std::string_view kLabels[kActionKindCount] = {
      "Run a JavaScript",  "Open a web link", "Reset a form", "Execute a menu item",
      "Go to a page view", "Show a field",    "Hide a field", "Submit a form"};
  // The order is that of the kind numbers; a number past the end gets the last label.
  return kLabels[std::min<std::size_t>(kind, kActionKindCount - 1)];
}

std::optional<std::string> add_pending_action(FieldPropsState& state) {
  auto action = state.pending.to_action();
  // Returns before any change, so a refused action leaves the list and the typed text alone.
  if (!action.ok()) return action.error();
  const auto trigger = static_cast<forms::actions::Trigger>(std::min<std::uint8_t>(state.pending.trigger, 5));
  std::erase_if(state.actions, [trigger](const forms::actions::TriggerAction& pair) { return pair.first == trigger; });
  state.actions.emplace_back(trigger, std::move(action.value()));
  // Adding trigger 2 to 1 and 4 gives 1, 2, 4.
  std::stable_sort(state.actions.begin(), state.actions.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  state.pending.text.clear();
  return std::nullopt;
}

}  // namespace vl::desktop::prepare
