// Splitting typed text into the lines the decorations draw.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vl::edit::detail {

// Without surrounding spaces, tabs and line breaks.
std::string_view trimmed(std::string_view text);
// Split at line feeds; a carriage return before a line feed is dropped.
std::vector<std::string_view> split_lines(std::string_view text);

}  // namespace vl::edit::detail
