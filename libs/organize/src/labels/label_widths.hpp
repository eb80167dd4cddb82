// The widest number text a range can produce, and the check of a label list
// against the page count and the label size limit.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "base/result.hpp"
#include "organize/error.hpp"
#include "organize/labels.hpp"

namespace vl::organize::labels::detail {

// Letters of the roman numeral of n (every thousand one m).
std::uint64_t roman_length(std::uint64_t n);
// The length of the longest number text among first..last; walks at most
// two thousand-blocks for the roman styles.
std::uint64_t max_width(LabelStyle style, std::uint32_t first, std::uint32_t last);
// Each range (ascending starts) against the pages it covers: "a label
// exceeds 1024 UTF-8 bytes", "a prefix exceeds 1024 UTF-8 bytes", "a page
// number overflows". Ranges starting after the last page and unnumbered
// ones pass.
base::Status<Error> check_widths(std::span<const LabelRange> ranges, std::uint64_t page_count);

}  // namespace vl::organize::labels::detail
