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
  // The record's name, so that a call finds its row without building every
  // record's schema.
  std::string_view name;
  Tool (*record)();
  Handler run;
};

std::span<const ToolRow> tool_rows();

// One entry of the shared catalogue with its handler.
struct Entry {
  Tool tool;
  Handler run;
};

// The shared entries, in catalogue order, each built once on first use.
std::span<const Entry> shared_entries();
// The shared entry of the tool of that exact name, building only its own
// record; null for an unknown name.
const Entry* shared_entry(std::string_view name);

}  // namespace vl::automation::tools
