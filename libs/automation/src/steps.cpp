/*
 * Parses a JSON text into a list of tool calls and runs them in order against one session.
 * parse_steps checks only that the text is an array; run_steps checks each entry just before
 * dispatching it, so a malformed step 3 is reported after steps 1 and 2 have run. The first
 * failure ends the run.
 */
#include "automation/steps.hpp"

#include "automation/dispatch.hpp"
#include "automation/json_text.hpp"

namespace vl::automation {

using Json = nlohmann::json;

base::Result<Json, std::string> parse_steps(std::string_view text) {
  Json steps;
  try {
    steps = Json::parse(text);
  } catch (const Json::exception& e) {
    return base::err(json_parse_fault(e.what()));
  }
  if (!steps.is_array()) return base::err(std::string("expected a JSON array of steps"));
  return steps;
}

base::Status<std::string> run_steps(Session& session, const Json& steps, const StepResults& each) {
  for (std::size_t n = 1; n <= steps.size(); ++n) {
    const Json& step = steps[n - 1];
    const std::string number = std::to_string(n);
    // A step that is not an object gets end() here and is refused below before tool is
    // dereferenced.
    const auto tool = step.is_object() ? step.find("tool") : step.end();
    if (!step.is_object() || tool == step.end() || !tool->is_string()) {
      return base::err("step " + number + ": missing \"tool\"");
    }
    Step ran{n, tool->get<std::string>(), std::nullopt};
    const auto args = step.find("args");
    auto items = dispatch(session, ran.tool, args == step.end() ? Json() : *args);
    if (!items.ok()) return base::err("step " + number + " (" + ran.tool + "): " + items.error().message());
    const auto out = step.find("out");
    if (out != step.end() && out->is_string()) ran.out = out->get<std::string>();
    if (auto fault = each(ran, items.value())) return base::err("step " + number + " (" + ran.tool + "): " + *fault);
  }
  return base::Unit{};
}

}  // namespace vl::automation
