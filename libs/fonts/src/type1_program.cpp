#include "type1_program.hpp"

#include <algorithm>
#include <cstddef>
#include <string_view>

namespace vl::fonts::detail {

namespace {

constexpr std::uint8_t kSegmentMarker = 0x80;
constexpr std::uint8_t kTextSegment = 1;
constexpr std::uint8_t kBinarySegment = 2;
constexpr std::size_t kSegmentHeader = 6;
// Junk before the program's start is looked for only this far in.
constexpr std::size_t kStartSearch = 1024;

bool is_segment(base::ByteSpan bytes, std::size_t at) {
  return at + kSegmentHeader <= bytes.size() && bytes[at] == kSegmentMarker &&
         (bytes[at + 1] == kTextSegment || bytes[at + 1] == kBinarySegment);
}

base::ByteVec join_segments(base::ByteSpan bytes) {
  base::ByteVec out;
  out.reserve(bytes.size());
  std::size_t at = 0;
  while (is_segment(bytes, at)) {
    const std::size_t length = std::size_t{bytes[at + 2]} | std::size_t{bytes[at + 3]} << 8 |
                               std::size_t{bytes[at + 4]} << 16 | std::size_t{bytes[at + 5]} << 24;
    at += kSegmentHeader;
    const std::size_t take = std::min(length, bytes.size() - at);
    out.insert(out.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at),
               bytes.begin() + static_cast<std::ptrdiff_t>(at + take));
    at += take;
  }
  return out;
}

}  // namespace

base::ByteVec type1_program(base::ByteSpan bytes) {
  if (is_segment(bytes, 0)) return join_segments(bytes);
  const std::string_view text = base::as_chars(bytes.first(std::min(bytes.size(), kStartSearch)));
  const std::size_t start = text.find("%!");
  if (start == std::string_view::npos || start == 0) return base::ByteVec(bytes.begin(), bytes.end());
  return base::ByteVec(bytes.begin() + static_cast<std::ptrdiff_t>(start), bytes.end());
}

}  // namespace vl::fonts::detail
