/*
 * Runs a tool call by name: null arguments become an empty object, other non-objects are refused,
 * and the tool must be found and its arguments pass its check before its handler runs.
 */
#include "automation/dispatch.hpp"

#include "automation/tools/catalogue.hpp"
#include "tools/tool_table.hpp"

namespace vl::automation {

ToolResult dispatch(Session& session, std::string_view name, nlohmann::json args) {
  if (args.is_null()) args = nlohmann::json::object();
  if (!args.is_object()) return base::err(ToolError::invalid_argument("arguments must be a JSON object"));
  const tools::Entry* entry = tools::shared_entry(name);
  if (!entry) return base::err(ToolError::unknown_tool(std::string(name)));
  VL_CHECK(tools::check_arguments(entry->tool, args));
  return entry->run(session, args);
}

}  // namespace vl::automation
