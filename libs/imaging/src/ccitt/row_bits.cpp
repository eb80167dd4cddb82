/*
 * Paints the row white, fills each black run taken as a pair of changes, then clears the padding,
 * which must come last because the white fill can leave ones there.
 */
#include "ccitt/row_bits.hpp"

#include <algorithm>
#include <cstring>

namespace vl::imaging::detail {

namespace {

// Sets (ones) or clears the bits [begin, end) of a row.
void paint_span(std::uint8_t* row, std::uint32_t begin, std::uint32_t end, bool ones) {
  if (begin >= end) return;
  std::uint32_t first = begin / 8;
  const std::uint32_t last = (end - 1) / 8;
  const std::uint8_t head = static_cast<std::uint8_t>(0xFFu >> (begin % 8));
  // Both masks count from the high bit: the span 3 to 13 gives head 0x1F and tail 0xF8. Within a
  // single byte their overlap is the span, so 2 to 5 gives 0x38.
  const std::uint8_t tail = static_cast<std::uint8_t>(0xFFu << (7 - (end - 1) % 8));
  if (first == last) {
    const std::uint8_t mask = head & tail;
    row[first] = ones ? (row[first] | mask) : (row[first] & static_cast<std::uint8_t>(~mask));
    return;
  }
  row[first] = ones ? (row[first] | head) : (row[first] & static_cast<std::uint8_t>(~head));
  ++first;
  if (last > first) std::memset(row + first, ones ? 0xFF : 0x00, last - first);
  row[last] = ones ? (row[last] | tail) : (row[last] & static_cast<std::uint8_t>(~tail));
}

}  // namespace

void write_row_bits(const std::vector<std::int32_t>& changes, std::uint32_t columns, bool black_is_1,
                    std::uint8_t* row) {
  const std::size_t stride = (static_cast<std::size_t>(columns) + 7) / 8;
  std::memset(row, black_is_1 ? 0x00 : 0xFF, stride);
  for (std::size_t i = 0; i < changes.size(); i += 2) {
    const auto begin = static_cast<std::uint32_t>(changes[i]);
    // With an odd number of changes the last black run has no end entry and reaches the right
    // edge.
    const std::uint32_t end = i + 1 < changes.size() ? static_cast<std::uint32_t>(changes[i + 1]) : columns;
    paint_span(row, begin, std::min(end, columns), black_is_1);
  }
  // For 10 columns the mask is 0xC0, keeping two pixels of the last byte.
  if (columns % 8 != 0) row[stride - 1] &= static_cast<std::uint8_t>(0xFFu << (8 - columns % 8));
}

}  // namespace vl::imaging::detail
