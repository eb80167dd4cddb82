// The Action Wizard's saved actions as the settings record stores them
// ("actions"): one object per action, its members in the order "name",
// "description", "steps", each step its kind's id and its text. Those
// that don't read are kept as they were stored and written back after
// the others, so a save never loses them.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/actions.hpp"

namespace vl::desktop::actions_ui {

struct SavedActions {
  std::vector<engine::actions::Action> actions;
  // The stored elements that don't read, as JSON text, in their order,
  // and why the first of them doesn't.
  std::vector<std::string> unread;
  std::string unread_reason;
};

// The actions, then the unread elements as they were stored.
nlohmann::ordered_json saved_actions_json(const SavedActions& saved);
// Nothing for anything but an array.
SavedActions read_saved_actions(const nlohmann::json& value);

}  // namespace vl::desktop::actions_ui
