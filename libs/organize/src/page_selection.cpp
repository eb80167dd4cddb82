/*
 * Turns a plan of cuts, either at a fixed step or at listed points, into consecutive page ranges
 * that together cover the document.
 */
#include "organize/page_selection.hpp"

#include <algorithm>

namespace vl::organize {

std::vector<PageRange> PageSelection::resolve(std::uint64_t count) const {
  std::vector<std::uint64_t> points;
  if (const Every* every = std::get_if<Every>(&plan_)) {
    // A step of 0 counts as 1, since the loop would otherwise never advance.
    const std::uint64_t k = std::max<std::uint64_t>(every->k, 1);
    // p < count - k rather than p + k < count: no overflow near the top.
    for (std::uint64_t p = k; p < count; p = (p >= count - k) ? count : p + k) points.push_back(p);
  } else {
    for (const std::uint64_t p : std::get<At>(plan_).points) {
      if (p > 0 && p < count) points.push_back(p);
    }
    std::sort(points.begin(), points.end());
    points.erase(std::unique(points.begin(), points.end()), points.end());
  }
  // The end acts as the last cut: 10 pages with k = 4 give 0 to 4, 4 to 8 and 8 to 10, ends
  // excluded. With no pages the result is empty.
  points.push_back(count);
  std::vector<PageRange> ranges;
  std::uint64_t cursor = 0;
  for (const std::uint64_t v : points) {
    if (cursor < v) ranges.push_back({cursor, v});
    cursor = std::max(cursor, v);
  }
  return ranges;
}

}  // namespace vl::organize
