// The tools that can run: each row joins a catalogue entry to its handler.
// A tool is added by one row here (in catalogue position order), with its
// record in the family's records file and its handler beside the others.
#pragma once

#include <span>
#include <string_view>

#include <nlohmann/json.hpp>

#include "automation/dispatch.hpp"
#include "automation/tools/tool.hpp"

namespace vl::automation::tools {

using Handler = ToolResult (*)(Session&, const nlohmann::json&);

struct ToolRow {
  int position;  // in the full catalogue, from 1; rows ascend
  Tool (*record)();
  Handler run;
};

std::span<const ToolRow> tool_rows();

// One entry of the shared catalogue with its handler.
struct Entry {
  Tool tool;
  Handler run;
};

// The shared entries, built once on first use, in catalogue order.
std::span<const Entry> shared_entries();

}  // namespace vl::automation::tools
