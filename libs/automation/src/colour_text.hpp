// Colour arguments of the tools: a colour name or #RRGGBB.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "automation/tool_error.hpp"
#include "base/result.hpp"

namespace vl::automation::conventions {

// Red, green and blue in 0..1. A name (any case) stands for its #RRGGBB;
// leading "#" are dropped; exactly six hexadecimal digits must remain,
// else InvalidArgument "{text} is not a colour (use #RRGGBB or a name)"
// with the text quoted.
base::Result<std::array<double, 3>, ToolError> parse_color(std::string_view text);
// "#RRGGBB", upper case; each component clamped to 0..1 and rounded.
std::string color_to_hex(const std::array<double, 3>& colour);

}  // namespace vl::automation::conventions
