// automation::dispatch: the one entry through which every tool runs, for the
// run command, the MCP server and tools that call other tools. It checks the
// call against the catalogue and hands it to the tool's handler.
#pragma once

#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "automation/session.hpp"
#include "automation/tool_content.hpp"
#include "automation/tool_error.hpp"
#include "base/result.hpp"

namespace vl::automation {

using ToolResult = base::Result<std::vector<ToolContent>, ToolError>;

// In this order, the first failure winning: null arguments become {};
// other non-objects fail with "arguments must be a JSON object"; a name
// without a catalogue entry is UnknownTool; the argument check of
// tools::check_arguments; then the handler, whose errors pass unchanged.
// Ordinary tools answer with one JSON item.
ToolResult dispatch(Session& session, std::string_view name, nlohmann::json args);

}  // namespace vl::automation
