// The two scans every token read starts with: past white space and
// comments, and past a run of regular bytes. The object parser, the quick
// reading of a few dictionary entries and the content stream reader step
// over the same bytes with these.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "filters/byte_classes.hpp"

namespace vl::filters {

// By table: the loops run once per input byte.
inline constexpr std::uint8_t kRegularByte = 1;
inline constexpr std::uint8_t kSpaceByte = 2;
inline constexpr std::array<std::uint8_t, 256> kTokenBytes = [] {
  std::array<std::uint8_t, 256> t{};
  for (unsigned b = 0; b < 256; ++b) {
    const auto c = static_cast<std::uint8_t>(b);
    if (is_regular(c)) t[b] |= kRegularByte;
    if (is_whitespace(c)) t[b] |= kSpaceByte;
  }
  return t;
}();

inline bool is_regular_byte(std::uint8_t b) { return (kTokenBytes[b] & kRegularByte) != 0; }

// The position after the white space and comments (each to its line's
// end) from pos on.
inline std::size_t skip_space_and_comments(const std::uint8_t* data, std::size_t size, std::size_t pos) {
  while (pos < size) {
    const std::uint8_t b = data[pos];
    if ((kTokenBytes[b] & kSpaceByte) != 0) {
      ++pos;
    } else if (b == '%') {
      while (pos < size && data[pos] != '\r' && data[pos] != '\n') ++pos;
    } else {
      break;
    }
  }
  return pos;
}

// The position after the run of regular bytes from pos on.
inline std::size_t skip_regular(const std::uint8_t* data, std::size_t size, std::size_t pos) {
  while (pos < size && is_regular_byte(data[pos])) ++pos;
  return pos;
}

}  // namespace vl::filters
