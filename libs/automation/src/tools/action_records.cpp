// Catalogue entries of the batch action tools.
#include "automation/limits.hpp"
#include "automation/tools/schema.hpp"
#include "tools/records.hpp"

namespace vl::automation::tools {

using Json = nlohmann::json;

// Takes no arguments: the property list is an empty object and nothing is required, so
// check_arguments refuses a call that passes any argument at all.
Tool action_list_record() {
  return ToolDraft("action_list", "List actions",
                   "Action Wizard: the built-in actions (name, description, steps) and every step an action can use "
                   "(id, label, whether it takes a text argument).")
      .command("actions.wizard")
      .read_only()
      .with_schema(object_schema(Json::object(), {}));
}

// Shares the command id actions.wizard with action_list_record, so tool_for_command answers with
// whichever of the two rows comes first in the table.
Tool action_run_record() {
  // The one nested object schema of these tools: no additionalProperties.
  const Json step{{"type", "object"},
                  {"properties", {{"step", {{"type", "string"}}}, {"arg", {{"type", "string"}}}}},
                  {"required", {"step"}}};
  return ToolDraft("action_run", "Run an action",
                   "Action Wizard: run a built-in action (action: its name) or a list of steps ([{step, arg}], ids "
                   "from action_list) on each PDF in paths, writing the results into folder under the same names. "
                   "shard \"I/N\" keeps only the paths of part I of N (by a stable hash of each path), so that N "
                   "runs share one batch. Returns each file's step log or error.")
      .command("actions.wizard")
      .with_schema(at_least_one_of(
          object_schema(
              {{"action", {{"type", "string"}}},
               {"steps", {{"type", "array"}, {"maxItems", kMaxActionSteps}, {"items", step}}},
               {"paths",
                {{"type", "array"}, {"maxItems", kMaxActionPaths}, {"items", {{"type", "string"}}}, {"minItems", 1}}},
               {"folder", {{"type", "string"}}},
               {"shard", {{"type", "string"}, {"pattern", "^[0-9]+/[0-9]+$"}}}},
              {"paths", "folder"}),
          {"action", "steps"}));
}

}  // namespace vl::automation::tools
