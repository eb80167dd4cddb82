/*
 * Converts saved actions to and from the JSON kept in the settings. Reading sorts the elements
 * into actions that can be used and raw texts of those that did not read; writing puts both back,
 * so an element this code cannot understand survives a load and save. Because the unread ones are
 * written last, they move behind the readable actions.
 */
#include "desktop/models/stored_actions.hpp"

#include <utility>

#include "base/result.hpp"
#include "core/settings_members.hpp"

namespace vl::desktop::actions_ui {
namespace {

using Json = nlohmann::json;
namespace actions = engine::actions;

// An element without a name or steps does not read, nor does one with a
// step of an unknown kind, more steps than an action may hold or a text
// over a step's limit: dropping that step would change what the action
// does. A missing description or text reads as empty.
base::Result<actions::Action, std::string> read_action(const Json& value) {
  if (!value.is_object()) return base::err(std::string("a saved action is not an object"));
  const std::string* name = stored::string_member(value, "name");
  const Json* steps = stored::member(value, "steps");
  if (!name || !steps || !steps->is_array()) return base::err(std::string("a saved action needs a name and steps"));
  if (steps->size() > actions::kMaxSteps) {
    return base::err("\"" + *name + "\" has more than " + std::to_string(actions::kMaxSteps) + " steps");
  }
  actions::Action action;
  action.name = *name;
  if (const std::string* description = stored::string_member(value, "description")) action.description = *description;
  for (const Json& step : *steps) {
    // A step is stored as an array of id and text. Any other shape leaves the id empty, and
    // from_id decides on that as on any id.
    const std::string id = step.is_array() && !step.empty() && step[0].is_string() ? step[0].get<std::string>() : "";
    const std::string text =
        step.is_array() && step.size() > 1 && step[1].is_string() ? step[1].get<std::string>() : "";
    std::optional<actions::Step> kind = actions::ActionKind::from_id(id, text);
    if (!kind) return base::err("\"" + *name + "\" has a step of an unknown kind (\"" + id + "\")");
    // The limit counts UTF-8 bytes, not characters, so accented text reaches it sooner.
    if (text.size() > actions::kMaxStepTextBytes) {
      return base::err("\"" + *name + "\" has a step text over " + std::to_string(actions::kMaxStepTextBytes) +
                       " bytes");
    }
    action.steps.push_back(std::move(*kind));
  }
  return action;
}

}  // namespace

// The ordered JSON type keeps members as inserted, so an action is written as name, description,
// steps.
nlohmann::ordered_json saved_actions_json(const SavedActions& saved) {
  using Ordered = nlohmann::ordered_json;
  Ordered list = Ordered::array();
  for (const actions::Action& action : saved.actions) {
    Ordered steps = Ordered::array();
    for (const actions::Step& step : action.steps)
      steps.push_back(Ordered::array({step.id(), step.text().value_or("")}));
    Ordered element = Ordered::object();
    element["name"] = action.name;
    element["description"] = action.description;
    element["steps"] = std::move(steps);
    list.push_back(std::move(element));
  }
  // The texts come from dump() while reading. Parsing with exceptions off yields a discarded value
  // for a malformed text instead of throwing.
  for (const std::string& text : saved.unread) list.push_back(Ordered::parse(text, nullptr, false));
  return list;
}

SavedActions read_saved_actions(const Json& value) {
  SavedActions read;
  // A value that is not an array gives an empty result with nothing in the unread list, so it is
  // not written back.
  if (!value.is_array()) return read;
  for (const Json& element : value) {
    auto action = read_action(element);
    if (action.ok()) {
      read.actions.push_back(std::move(action).value());
      continue;
    }
    // Only the first failure's reason is kept, which is why this tests the list before the element
    // is added.
    if (read.unread.empty()) read.unread_reason = action.error();
    read.unread.push_back(element.dump());
  }
  return read;
}

}  // namespace vl::desktop::actions_ui
