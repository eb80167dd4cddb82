// The fill-and-sign tools a user places on a page: their labels, icons and
// command ids, the order the menus list them in, and the mark each places.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "annot/kind.hpp"
#include "desktop/core/quick_tool.hpp"

namespace vl::desktop::fill_sign {

// The numbering is the quick tool's payload.
enum class FillSignTool : std::uint8_t { Text = 0, Checkmark, Cross, Dot, Line, Date, Sign, Initials };

// Add text, Cross, Checkmark, Dot, Line, Date, Sign, Initials.
inline constexpr FillSignTool kMenuOrder[] = {FillSignTool::Text, FillSignTool::Cross,   FillSignTool::Checkmark,
                                              FillSignTool::Dot,  FillSignTool::Line,    FillSignTool::Date,
                                              FillSignTool::Sign, FillSignTool::Initials};

// "Add text", "Checkmark", ... (English; shown translated).
std::string_view label(FillSignTool tool);
// "type", "check", "x", "circle-dot", "minus", "clock-3", "signature".
std::string_view icon(FillSignTool tool);
// "sign.fill.text", "sign.fill.check", ..., "sign.fill.initials".
std::string_view command_id(FillSignTool tool);
// The annotation library's mark of the check, cross, dot and line tools.
std::optional<annot::FillSignMark> mark(FillSignTool tool);
// The tool of exactly that command id, in menu order; none for others.
std::optional<FillSignTool> tool_from_command(std::string_view id);

// The fill-and-sign tool the quick tool is, if it is one.
std::optional<FillSignTool> current_tool(const QuickTool& tool);
inline QuickTool quick_tool(FillSignTool tool) {
  return QuickTool{QuickToolTag::FillSign, static_cast<std::uint64_t>(tool)};
}

}  // namespace vl::desktop::fill_sign
