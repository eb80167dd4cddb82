// tools: the automation tool catalogue as one JSON array, so that scripts
// can discover names, argument schemas and which tools change documents.
#include "automation/tools/catalogue.hpp"
#include "commands/commands.hpp"
#include "output.hpp"

namespace vl::cli {

nlohmann::json tool_entry_json(const automation::tools::Tool& tool) {
  return nlohmann::json{{"command", tool.command ? nlohmann::json(*tool.command) : nlohmann::json(nullptr)},
                        {"description", tool.description},
                        {"input_schema", tool.input_schema},
                        {"name", tool.name},
                        {"read_only", tool.read_only}};
}

Status cmd_tools(Args args) {
  VL_CHECK(check_options("tools", args, {}));
  VL_CHECK(at_most_positionals("tools", positionals(args), 0));
  nlohmann::json entries = nlohmann::json::array();
  for (const automation::tools::Tool& tool : automation::tools::catalogue()) entries.push_back(tool_entry_json(tool));
  return print_json(entries);
}

}  // namespace vl::cli
