// The byte classes of PDF syntax: white space, delimiters, regular bytes
// and hexadecimal digits. Every reader of PDF bytes (filters, objects,
// content streams, CMaps, the tolerant reader) classifies with these.
#pragma once

#include <cstdint>
#include <optional>

namespace vl::filters {

// 0x00, TAB, LF, FF, CR, space.
constexpr bool is_whitespace(std::uint8_t b) {
  return b == 0x00 || b == 0x09 || b == 0x0A || b == 0x0C || b == 0x0D || b == 0x20;
}
// % ( ) / < > [ ] { }
constexpr bool is_delimiter(std::uint8_t b) {
  return b == '%' || b == '(' || b == ')' || b == '/' || b == '<' || b == '>' || b == '[' || b == ']' || b == '{' ||
         b == '}';
}
// Everything else, 0x0B and 0x80..0xFF included.
constexpr bool is_regular(std::uint8_t b) { return !is_whitespace(b) && !is_delimiter(b); }
// 0-9, A-F, a-f.
constexpr std::optional<std::uint8_t> hex_value(std::uint8_t b) {
  if (b >= '0' && b <= '9') return static_cast<std::uint8_t>(b - '0');
  if (b >= 'A' && b <= 'F') return static_cast<std::uint8_t>(b - 'A' + 10);
  if (b >= 'a' && b <= 'f') return static_cast<std::uint8_t>(b - 'a' + 10);
  return std::nullopt;
}

}  // namespace vl::filters
