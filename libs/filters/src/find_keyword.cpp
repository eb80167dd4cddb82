/*
 * Finds the first occurrence of a keyword in [from, to) that no regular character follows, and
 * returns its offset, or the clamped end when there is none.
 */
#include "filters/find_keyword.hpp"

#include <algorithm>
#include <functional>

#include "filters/byte_classes.hpp"

namespace vl::filters {

std::size_t find_keyword(base::ByteSpan data, std::size_t from, std::size_t to, std::string_view keyword) {
  to = std::min(to, data.size());
  if (from >= to || keyword.empty()) return to;
  const base::ByteSpan word = base::as_bytes(keyword);
  const std::boyer_moore_horspool_searcher searcher(word.begin(), word.end());
  const auto end = data.begin() + static_cast<std::ptrdiff_t>(to);
  for (auto at = data.begin() + static_cast<std::ptrdiff_t>(from);;) {
    const auto found = std::search(at, end, searcher);
    if (found == end) return to;
    const auto after = found + static_cast<std::ptrdiff_t>(word.size());
    // The next byte is read from data even beyond `to`: "obj" ending exactly at `to` is still
    // passed over when "x" follows.
    if (after == data.end() || !is_regular(*after)) return static_cast<std::size_t>(found - data.begin());
    at = found + 1;
  }
}

}  // namespace vl::filters
