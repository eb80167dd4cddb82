// The JSON records of batch actions that action_list and action_run share,
// and the reading of one given step.
#pragma once

#include <nlohmann/json.hpp>

#include "automation/session.hpp"
#include "engine/actions.hpp"

namespace vl::automation::a11y {

// {label, step, takes_arg}.
nlohmann::json action_kind_json(const engine::actions::ActionKind& kind);
// {arg, step}: arg null for a kind without a text.
nlohmann::json step_json(const engine::actions::Step& step);
// {description, name, steps}.
nlohmann::json preset_json(const engine::actions::Preset& preset);

// Steps, and presets all of whose steps, the engine can carry out; the
// others are not offered.
bool offered(const engine::actions::Step& step);
bool offered(const engine::actions::Preset& preset);

// One item of action_run's steps: its "step" and "arg" members when they
// are strings, else empty texts. "unknown step {id:quoted}" when no kind has
// that id, "step {id:quoted} is not available yet" for one not offered, and
// an arg over the limit is refused.
ToolRead<engine::actions::Step> parse_step(const nlohmann::json& item);

}  // namespace vl::automation::a11y
