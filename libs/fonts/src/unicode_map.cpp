/*
 * Maps character codes to text from single mappings, ranges and a fallback text per code. Mappings
 * are added first, against a budget and an order counter that the caller holds, and build_index
 * then prepares the lookups; to_unicode relies on that index, so it must be rebuilt after further
 * additions. Where mappings overlap, the one defined last wins. Codes below kDirectIndexCodes are
 * answered from flat tables, higher ones by searching segments.
 */
#include "fonts/unicode_map.hpp"

#include <algorithm>
#include <limits>
#include <queue>

#include "fonts/limits.hpp"

namespace vl::fonts {

namespace {

constexpr std::uint32_t kNoRange = std::numeric_limits<std::uint32_t>::max();

// A cost the budget cannot cover leaves the budget untouched.
bool pay(std::uint32_t& budget, std::uint32_t cost) {
  if (budget < cost) return false;
  budget -= cost;
  return true;
}

// Stops at the maximum instead of wrapping to 0, which would make the newest mapping look like the
// oldest.
std::uint32_t next_order(std::uint32_t& order) {
  if (order != std::numeric_limits<std::uint32_t>::max()) ++order;
  return order;
}

}  // namespace

// False means the budget is spent and nothing was stored. A code defined again replaces its text
// and takes the newer order.
bool UnicodeMap::add_single(std::uint32_t& budget, std::uint32_t& order, std::uint32_t code, std::string text) {
  if (!pay(budget, kSingleMappingCost)) return false;
  singles_[code] = SingleMapping{next_order(order), std::move(text)};
  return true;
}

bool UnicodeMap::add_range(std::uint32_t& budget, std::uint32_t& order, std::uint32_t first_code,
                           std::uint32_t last_code, std::vector<std::uint16_t> destination) {
  // The index and reverse lookups rely on this shape.
  if (first_code >= last_code || std::uint64_t{last_code} - first_code + 1 > kMaxBfRangeSpan) return true;
  if (!pay(budget, kRangeMappingCost)) return false;
  ranges_.push_back(BfRange{std::move(destination), first_code, last_code, next_order(order)});
  return true;
}

// Ranges are appended in definition order, so a higher index means a later definition and the heap
// can compare indices alone. With range 0 over 10 to 20 and range 1 over 15 to 17, the segments
// are 10: range 0, 15: range 1, 18: range 0, 21: none.
void UnicodeMap::build_index() {
  // Sweep the ranges in code order; a max-heap of range indices keeps the
  // latest-defined range covering the current code on top.
  std::vector<std::pair<std::uint64_t, std::uint32_t>> starts;
  std::vector<std::uint64_t> ends;
  starts.reserve(ranges_.size());
  ends.reserve(ranges_.size());
  for (std::uint32_t i = 0; i < ranges_.size(); ++i) {
    starts.emplace_back(ranges_[i].first_code, i);
    // One past the last code, in 64 bits so that a range ending at 0xFFFFFFFF does not wrap.
    ends.push_back(std::uint64_t{ranges_[i].last_code} + 1);
  }
  std::sort(starts.begin(), starts.end());
  std::sort(ends.begin(), ends.end());
  std::priority_queue<std::uint32_t> heap;
  segments_.clear();
  std::size_t si = 0;
  std::size_t ei = 0;
  while (si < starts.size() || ei < ends.size()) {
    // p is the next code at which coverage can change, the nearest start or end not yet handled.
    std::uint64_t p = std::numeric_limits<std::uint64_t>::max();
    if (si < starts.size()) p = starts[si].first;
    if (ei < ends.size()) p = std::min(p, ends[ei]);
    for (; si < starts.size() && starts[si].first <= p; ++si) heap.push(starts[si].second);
    while (ei < ends.size() && ends[ei] <= p) ++ei;
    while (!heap.empty() && ranges_[heap.top()].last_code < p) heap.pop();
    std::optional<std::uint32_t> current;
    if (!heap.empty()) current = heap.top();
    // A segment is added only where the winner changes. The last one has no range, since by then
    // all have ended, so codes past it find nothing.
    if (segments_.empty() || segments_.back().range != current) segments_.push_back({p, current});
  }

  range_table_.clear();
  std::uint64_t table_len = 0;
  // Segments have no stored end: one runs to the start of the next, cut at kDirectIndexCodes.
  auto segment_end = [&](std::size_t k) {
    const std::uint64_t next = k + 1 < segments_.size() ? segments_[k + 1].start : kDirectIndexCodes;
    return std::min<std::uint64_t>(next, kDirectIndexCodes);
  };
  for (std::size_t k = 0; k < segments_.size(); ++k) {
    if (segments_[k].range && segments_[k].start < kDirectIndexCodes) table_len = std::max(table_len, segment_end(k));
  }
  range_table_.assign(table_len, kNoRange);
  for (std::size_t k = 0; k < segments_.size(); ++k) {
    if (!segments_[k].range || segments_[k].start >= kDirectIndexCodes) continue;
    std::fill(range_table_.begin() + static_cast<std::ptrdiff_t>(segments_[k].start),
              range_table_.begin() + static_cast<std::ptrdiff_t>(segment_end(k)), *segments_[k].range);
  }

  single_bits_.clear();
  std::optional<std::uint32_t> max_code;
  for (const auto& [code, single] : singles_) {
    if (code < kDirectIndexCodes) max_code = std::max(max_code.value_or(0), code);
  }
  if (max_code) {
    // One bit per code up to the highest single below the limit: code 130 is bit 2 of word 2.
    single_bits_.assign(*max_code / 64 + 1, 0);
    for (const auto& [code, single] : singles_) {
      if (code < kDirectIndexCodes) single_bits_[code / 64] |= std::uint64_t{1} << (code % 64);
    }
  }
}

// The pointer goes into ranges_, so a later add_range may invalidate it.
const BfRange* UnicodeMap::range_for(std::uint32_t code) const {
  if (code < kDirectIndexCodes) {
    if (code >= range_table_.size() || range_table_[code] == kNoRange) return nullptr;
    return &ranges_[range_table_[code]];
  }
  // Finds the first segment that starts after the code; the one before it contains the code,
  // unless there is none.
  auto it = std::upper_bound(segments_.begin(), segments_.end(), std::uint64_t{code},
                             [](std::uint64_t c, const Segment& s) { return c < s.start; });
  if (it == segments_.begin()) return nullptr;
  --it;
  return it->range ? &ranges_[*it->range] : nullptr;
}

bool UnicodeMap::has_single_bit(std::uint32_t code) const {
  const std::size_t word = code / 64;
  return word < single_bits_.size() && ((single_bits_[word] >> (code % 64)) & 1) != 0;
}

std::optional<std::string> UnicodeMap::to_unicode(std::uint32_t code) const {
  const BfRange* range = range_for(code);
  const SingleMapping* single = nullptr;
  // For low codes the bit spares a map lookup when there is no single. High codes have no bits and
  // go to the map directly.
  if (code >= kDirectIndexCodes || has_single_bit(code)) {
    auto it = singles_.find(code);
    if (it != singles_.end()) single = &it->second;
  }
  // When both cover the code, the one with the higher order wins. The encoding text further down
  // is used only when neither exists.
  if (single && (!range || range->order < single->order)) return single->text;
  if (range) return range->text_for(code);
  auto it = encoding_text_.find(code);
  if (it != encoding_text_.end()) return it->second;
  return std::nullopt;
}

// Read directly from the map by to_unicode, so changing or removing it needs no new build_index.
void UnicodeMap::set_encoding_text(std::uint32_t code, std::string text) { encoding_text_[code] = std::move(text); }

void UnicodeMap::remove_encoding_text(std::uint32_t code) { encoding_text_.erase(code); }

}  // namespace vl::fonts
