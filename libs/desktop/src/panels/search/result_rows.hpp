// The rows of the Search tab's result list: the matches in their order,
// a page heading before the first match of each page.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "desktop/canvas/find_bar.hpp"

namespace vl::desktop {

// Matches listed at most; the status line still counts them all.
inline constexpr std::size_t kListedMatches = 2000;

struct ResultRow {
  std::uint64_t page = 0;
  // The match's index in the list; none for the page's heading.
  std::optional<std::size_t> match;

  bool operator==(const ResultRow&) const = default;
};

// The first `limit` matches, each page's under its heading.
std::vector<ResultRow> result_rows(std::span<const canvas::FindMatch> matches, std::size_t limit = kListedMatches);

}  // namespace vl::desktop
