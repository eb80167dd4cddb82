// Page ranges: the text a user types to choose pages ("1-3, 7, 10-", page
// labels) or an explicit list of pages, turned into the 0-based page
// indices to use, in the order written (repeats kept), then thinned to odd
// or even positions and reversed on request.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.hpp"
#include "print/error.hpp"

namespace vl::print {

// Which entries of the chosen list stay: all, the 1st, 3rd, 5th... (Odd)
// or the 2nd, 4th... (Even). Positions in the list, not page numbers.
enum class Subset : std::uint8_t { All = 0, Odd = 1, Even = 2 };

namespace range {

// Items separated by "," or ";": a page number from 1, a page label (labels
// win over numbers and may hold hyphens), a range "a-b" (descending when a
// > b), an open range "a-" or "-b", or "-" for every page. No text, or only
// white space, means every page. labels[i] is page i's label; may be empty.
// Invalid "page {n} is out of range (1–{count})" or "\"{token}\" is not a
// page number or label" for the first bad item; NoPages when nothing is left.
base::Result<std::vector<std::uint64_t>, Error> parse_page_ranges(std::uint64_t page_count,
                                                                  std::optional<std::string_view> text,
                                                                  std::span<const std::string> labels, Subset subset,
                                                                  bool reverse);

// Explicit indices (the current page, pages picked in a panel): the first
// not below the count fails with the out-of-range message of index + 1.
base::Result<std::vector<std::uint64_t>, Error> select_pages(std::uint64_t page_count,
                                                             std::span<const std::uint64_t> indices, Subset subset,
                                                             bool reverse);

}  // namespace range
}  // namespace vl::print
