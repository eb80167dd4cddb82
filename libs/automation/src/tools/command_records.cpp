// Catalogue entries of the tools that reach the desktop program's commands.
#include "tools/records.hpp"
#include "automation/tools/schema.hpp"

namespace vl::automation::tools {

Tool command_list_record() {
  return ToolDraft("command_list", "List commands",
                   "Every registered Vellarin command with its menu, shortcut, whether it is enabled now, and the "
                   "tool that automates it.")
      .read_only()
      .with_schema(object_schema(
          {{"doc", doc_property()}, {"filter", {{"type", "string"}}}, {"enabled_only", {{"type", "boolean"}}}}, {}));
}

}  // namespace vl::automation::tools
