// Small text helpers. Lengths count characters (Unicode scalar values), as
// users see them, not bytes.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace vl::cli {

// The first n characters of the text.
std::string first_chars(std::string_view text, std::size_t n);
// The text followed by spaces up to a width of n characters; a longer text
// is kept whole.
std::string pad_right(std::string_view text, std::size_t n);
// The text without ASCII white space at either end.
std::string_view trim_white_space(std::string_view text);

}  // namespace vl::cli
