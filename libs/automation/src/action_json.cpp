/*
 * Writes batch steps and presets as JSON and reads one JSON item back into a step. parse_step
 * takes its members through string_member and applies the same offered test that action_list
 * filters with, so a step left out of the listing can't be run either.
 */
#include "action_json.hpp"

#include <algorithm>

#include "automation/json_text.hpp"
#include "automation/limits.hpp"

namespace vl::automation::a11y {
namespace {

using Json = nlohmann::json;
using engine::actions::ActionKind;

// A wrong type is not told apart from a missing member; neither is an error here.
std::string string_member(const Json& item, const char* name) {
  if (!item.is_object()) return {};
  const auto found = item.find(name);
  return found != item.end() && found->is_string() ? found->get<std::string>() : std::string();
}

}  // namespace

Json action_kind_json(const ActionKind& kind) {
  return Json{{"label", kind.label()}, {"step", kind.id()}, {"takes_arg", kind.text().has_value()}};
}

Json step_json(const engine::actions::Step& step) {
  return Json{{"arg", step.text() ? Json(*step.text()) : Json(nullptr)}, {"step", step.id()}};
}

Json preset_json(const engine::actions::Preset& preset) {
  Json steps = Json::array();
  for (const auto& step : preset.steps) steps.push_back(step_json(step));
  return Json{{"description", preset.description}, {"name", preset.name}, {"steps", std::move(steps)}};
}

bool offered(const engine::actions::Step& step) { return step.available(); }

// A preset without steps counts as offered, since all_of is true of an empty range.
bool offered(const engine::actions::Preset& preset) {
  return std::all_of(preset.steps.begin(), preset.steps.end(), [](const auto& step) { return offered(step); });
}

ToolRead<engine::actions::Step> parse_step(const Json& item) {
  const std::string id = string_member(item, "step");
  const std::string arg = string_member(item, "arg");
  std::optional<ActionKind> kind = ActionKind::from_id(id, arg);
  if (!kind) return base::err(ToolError::msg("unknown step " + automation::quoted(id)));
  if (!offered(*kind)) return base::err(ToolError::msg("step " + automation::quoted(id) + " is not available yet"));
  // Measures the text the step holds, not the raw arg, so a kind without a text is never refused
  // for length. Exactly kMaxStepTextBytes still passes.
  if (kind->text() && kind->text()->size() > kMaxStepTextBytes) {
    return base::err(ToolError::invalid_argument("the arg of step " + automation::quoted(id) + " is longer than " +
                                                 std::to_string(kMaxStepTextBytes) + " bytes"));
  }
  return std::move(*kind);
}

}  // namespace vl::automation::a11y
