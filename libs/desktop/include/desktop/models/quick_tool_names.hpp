// The quick tools' names in the state report and in ui.set quick, as the
// comment, measuring and fill-and-sign tools name their kinds.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "desktop/core/quick_tool.hpp"

namespace vl::desktop {

// The tool's id in the state report ("select", "hand", "column-select",
// "highlight", "measure-area", "custom-stamp-2", ...); none for a kind whose names are
// not known here.
std::optional<std::string> quick_tool_id(const QuickTool& tool);

// The tool of one of those ids that this program works with on its pages;
// none for any other text, and for the tools it has no page work for
// (attaching a file, which needs a dialog first, redaction, text editing,
// stamps, signature boxes and form fields).
std::optional<QuickTool> quick_tool_named(std::string_view id);

}  // namespace vl::desktop
