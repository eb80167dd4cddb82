// automation steps: a JSON array of tool calls, each {"tool": name, "args":
// {...}, "out": path for an image it gives}, run in order against one
// session; what the run command takes as a script.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "automation/session.hpp"
#include "automation/tool_content.hpp"
#include "base/result.hpp"

namespace vl::automation {

// One step that has run.
struct Step {
  std::size_t number = 0;  // from 1
  std::string tool;
  std::optional<std::string> out;  // the "out" text, when it is a string
};

// Takes a step's results as they come; a fault text ends the run.
using StepResults = std::function<std::optional<std::string>(const Step&, const std::vector<ToolContent>&)>;

// The array of steps the text holds; else the JSON reader's fault (see
// json_parse_fault) or "expected a JSON array of steps".
base::Result<nlohmann::json, std::string> parse_steps(std::string_view text);

// Runs each step and hands its results to `each`. The first failure ends
// the run: "step {n}: missing \"tool\"", or "step {n} ({tool}): {fault}"
// with the tool's message or the fault `each` gave.
base::Status<std::string> run_steps(Session& session, const nlohmann::json& steps, const StepResults& each);

}  // namespace vl::automation
