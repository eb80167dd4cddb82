/*
 * Compares each match's page with the one before it, so matches must come grouped by page: pages
 * 0, 0, 2 give two headings and three matches.
 */
#include "result_rows.hpp"

#include <algorithm>

namespace vl::desktop {

std::vector<ResultRow> result_rows(std::span<const canvas::FindMatch> matches, std::size_t limit) {
  std::vector<ResultRow> rows;
  const std::size_t listed = std::min(matches.size(), limit);
  for (std::size_t i = 0; i < listed; ++i) {
    const std::uint64_t page = matches[i].page;
    if (i == 0 || page != matches[i - 1].page) rows.push_back({page, std::nullopt});
    rows.push_back({page, i});
  }
  return rows;
}

}  // namespace vl::desktop
