// Page-label numerals: decimal, roman and alphabetic (bounded length).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace vl::cos::page_labels {

// Lower-case roman numeral of n (thousands as repeated m; 0 gives ""), or
// none when it would be longer than min(limit, kPageLabelCap) bytes.
std::optional<std::string> roman(std::uint64_t n, std::size_t limit);

// a..z, aa..zz, aaa..., with 0 read as 1; none when the label would be longer
// than min(limit, kPageLabelCap) bytes.
std::optional<std::string> alphabetic(std::uint64_t n, std::size_t limit);

// The numeral of n in a label style: 'D' decimal, 'r' and 'R' roman, 'a' and
// 'A' alphabetic (the capital styles in capitals); none when it would be
// longer than limit bytes (and, past decimal, kPageLabelCap) or the style is
// none of these. The one formatting of both label readers.
std::optional<std::string> numeral(char style, std::uint64_t n, std::size_t limit);

}  // namespace vl::cos::page_labels
