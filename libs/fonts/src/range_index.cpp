/*
 * Flattens inclusive ranges that may overlap into sorted segments, each naming the range that wins
 * there, so that a lookup is one binary search. The earliest range in the list wins an overlap.
 * starts_ and winners_ run in parallel: a segment lasts until the next start.
 */
#include "fonts/range_index.hpp"

#include <algorithm>
#include <functional>
#include <queue>

namespace vl::fonts {

RangeIndex::RangeIndex(const std::vector<std::pair<std::uint32_t, std::uint32_t>>& ranges) {
  std::vector<std::size_t> by_first;
  std::vector<std::uint64_t> bounds;
  for (std::size_t i = 0; i < ranges.size(); ++i) {
    // Reversed ranges are skipped, but positions still count them.
    if (ranges[i].first > ranges[i].second) continue;
    by_first.push_back(i);
    bounds.push_back(ranges[i].first);
    // In 64 bits, since a range ending at 0xFFFFFFFF ends at 2^32.
    bounds.push_back(std::uint64_t{ranges[i].second} + 1);
  }
  std::stable_sort(by_first.begin(), by_first.end(),
                   [&](std::size_t a, std::size_t b) { return ranges[a].first < ranges[b].first; });
  std::sort(bounds.begin(), bounds.end());
  bounds.erase(std::unique(bounds.begin(), bounds.end()), bounds.end());
  // Sweep the bounds upwards; the covering ranges wait in a heap by list
  // position, those ended are dropped when they reach its top.
  std::priority_queue<std::size_t, std::vector<std::size_t>, std::greater<>> covering;
  std::size_t next = 0;
  for (const std::uint64_t at : bounds) {
    while (next < by_first.size() && ranges[by_first[next]].first <= at) covering.push(by_first[next++]);
    while (!covering.empty() && ranges[covering.top()].second < at) covering.pop();
    const std::size_t winner = covering.empty() ? kNone : covering.top();
    // Stores changes of winner only. Ranges 10-20 and 5-30, in this order, give starts 5, 10, 21,
    // 31 with winners 1, 0, 1, kNone.
    if (winners_.empty() ? winner != kNone : winners_.back() != winner) {
      starts_.push_back(at);
      winners_.push_back(winner);
    }
  }
}

std::optional<std::size_t> RangeIndex::find(std::uint32_t value) const {
  const auto after = std::upper_bound(starts_.begin(), starts_.end(), std::uint64_t{value});
  // Below the first start nothing is stored, as a leading gap is left out.
  if (after == starts_.begin()) return std::nullopt;
  const std::size_t winner = winners_[static_cast<std::size_t>(after - starts_.begin()) - 1];
  return winner == kNone ? std::nullopt : std::optional<std::size_t>(winner);
}

}  // namespace vl::fonts
