/*
 * Holds the label, icon, command id and mark of each fill-and-sign tool in one table, which the
 * accessors read by the tool's number. Searching the command ids leads back from a menu command to
 * its tool, and the quick tool's payload is turned into a tool after a range check.
 */
#include "desktop/models/fill_sign_tools.hpp"

#include <array>

namespace vl::desktop::fill_sign {
namespace {

// The mark is empty for tools that don't draw one of the fixed marks, such as text, date and
// signature.
struct Entry {
  std::string_view label;
  std::string_view icon;
  std::string_view command;
  std::optional<annot::FillSignMark> mark;
};

// By the tools' numbers.
constexpr std::array<Entry, 8> kTools = {{
    {"Add text", "type", "sign.fill.text", std::nullopt},
    {"Checkmark", "check", "sign.fill.check", annot::FillSignMark::Checkmark},
    {"Cross", "x", "sign.fill.cross", annot::FillSignMark::Cross},
    {"Dot", "circle-dot", "sign.fill.dot", annot::FillSignMark::Dot},
    {"Line", "minus", "sign.fill.line", annot::FillSignMark::Line},
    {"Date", "clock-3", "sign.fill.date", std::nullopt},
    {"Sign", "signature", "sign.fill.signature", std::nullopt},
    {"Initials", "signature", "sign.fill.initials", std::nullopt},
}};

const Entry& entry(FillSignTool tool) { return kTools[static_cast<std::size_t>(tool)]; }

}  // namespace

std::string_view label(FillSignTool tool) { return entry(tool).label; }
std::string_view icon(FillSignTool tool) { return entry(tool).icon; }
std::string_view command_id(FillSignTool tool) { return entry(tool).command; }
std::optional<annot::FillSignMark> mark(FillSignTool tool) { return entry(tool).mark; }

std::optional<FillSignTool> tool_from_command(std::string_view id) {
  for (const FillSignTool tool : kMenuOrder) {
    if (command_id(tool) == id) return tool;
  }
  return std::nullopt;
}

std::optional<FillSignTool> current_tool(const QuickTool& tool) {
  // The payload is a bare number, so it is checked before the cast; entry() indexes the table
  // without a check of its own.
  if (tool.tag != QuickToolTag::FillSign || tool.payload >= kTools.size()) return std::nullopt;
  return static_cast<FillSignTool>(tool.payload);
}

}  // namespace vl::desktop::fill_sign
