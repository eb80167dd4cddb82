// The tool catalogue: every tool a script or MCP client can call, in a fixed
// order, and the check a call's arguments pass before its tool runs. Only
// tools that can run are listed: an entry joins the catalogue together with
// its handler (src/tools/tool_table.cpp).
//
// Thread-safety: the shared copy behind find and tool_for_command is built
// once on first use and then only read; everything here may run on any
// thread.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "automation/tool_error.hpp"
#include "automation/tools/tool.hpp"
#include "base/result.hpp"

namespace vl::automation::tools {

// A fresh list of every entry in catalogue order; equal on every call.
std::vector<Tool> catalogue();

// The entry of exactly that name (byte for byte); the reference lives as
// long as the process.
const Tool* find(std::string_view name);

// The first entry, in catalogue order, that mirrors the desktop command.
std::optional<std::string_view> tool_for_command(std::string_view command_id);

// Refuses, as InvalidArgument, arguments that are not an object ("arguments
// must be a JSON object"), the first argument name in byte order that the
// schema does not declare ("{tool}: unknown argument \"{name}\" (expected:
// {declared names in byte order})"), the first array or object, in byte
// order of names, longer than its schema's maxItems or maxProperties
// ("{tool}: {name} holds {n} entries, more than the {max} allowed") and the first required name that
// is absent or null ("{tool}: missing argument {name}"). Other types and
// ranges are the tools' own business.
base::Status<ToolError> check_arguments(const Tool& tool, const nlohmann::json& args);

}  // namespace vl::automation::tools
