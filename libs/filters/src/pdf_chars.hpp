// Character classes shared by the ASCII filters.
#pragma once

#include <cstdint>
#include <string>

namespace vl::filters {

// NUL, tab, line feed, form feed, carriage return and space; 0x0B is not.
inline constexpr bool is_pdf_whitespace(std::uint8_t b) {
  return b == 0x00 || b == 0x09 || b == 0x0A || b == 0x0C || b == 0x0D || b == 0x20;
}

namespace detail {

// Two lower-case hexadecimal digits, as the error messages show a byte.
inline std::string hex_byte(std::uint8_t b) {
  constexpr char kDigits[] = "0123456789abcdef";
  return {kDigits[b >> 4], kDigits[b & 0x0F]};
}

}  // namespace detail
}  // namespace vl::filters
