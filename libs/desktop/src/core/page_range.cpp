/*
 * Lists a range's pages as indices from 0, held to the document.
 */
#include "desktop/core/page_range.hpp"

#include <algorithm>

namespace vl::desktop {

std::vector<std::uint64_t> range_pages(const PageRange& range, std::uint64_t page_count) {
  const std::uint64_t first = range.all_pages ? 1 : std::max<std::uint64_t>(range.from, 1);
  const std::uint64_t last = range.all_pages ? page_count : std::min(range.to, page_count);
  std::vector<std::uint64_t> pages;
  for (std::uint64_t number = first; number <= last; ++number) {
    // Subset 1 keeps odd page numbers, 2 even ones: pages 1 to 4 with subset 2 give 1, 3.
    if ((range.subset == 1 && number % 2 != 0) || (range.subset == 2 && number % 2 == 0)) continue;
    pages.push_back(number - 1);
  }
  return pages;
}

}  // namespace vl::desktop
