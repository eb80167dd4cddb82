// The page choice several dialogs offer: every page, or a run of pages
// from one number to another, all of it or only its even or odd pages;
// and the 0-based pages it names in a document of some length.
#pragma once

#include <cstdint>
#include <vector>

namespace vl::desktop {

struct PageRange {
  bool all_pages = true;
  std::uint64_t from = 1;  // 1-based
  std::uint64_t to = 1;
  std::uint8_t subset = 0;  // 0 all pages in range, 1 even only, 2 odd only
  bool operator==(const PageRange&) const = default;
};

// The 0-based pages the range names of a document of that many pages, in
// ascending order; from below 1 counts as 1 and to past the end as the
// last page; empty when from lies past to.
std::vector<std::uint64_t> range_pages(const PageRange& range, std::uint64_t page_count);

}  // namespace vl::desktop
