/*
 * Maps between PDFDocEncoding bytes and Unicode characters. Two tables cover the ranges that
 * differ, and every other byte stands for the character of the same number.
 */
#include "crypt/pdfdoc.hpp"

#include <array>

namespace vl::crypt {

namespace {

// ISO 32000-1 Annex D, bytes 0x18..0x1F.
constexpr std::array<char32_t, 8> kLow = {0x02D8, 0x02C7, 0x02C6, 0x02D9, 0x02DD, 0x02DB, 0x02DA, 0x02DC};
// Bytes 0x80..0xA0; 0x9F is undefined.
constexpr std::array<char32_t, 33> kHigh = {0x2022, 0x2020, 0x2021, 0x2026, 0x2014, 0x2013, 0x0192, 0x2044, 0x2039,
                                            0x203A, 0x2212, 0x2030, 0x201E, 0x201C, 0x201D, 0x2018, 0x2019, 0x201A,
                                            0x2122, 0xFB01, 0xFB02, 0x0141, 0x0152, 0x0160, 0x0178, 0x017D, 0x0131,
                                            0x0142, 0x0153, 0x0161, 0x017E, 0xFFFD, 0x20AC};

constexpr bool in_table(std::uint32_t v) { return (v >= 0x18 && v <= 0x1F) || (v >= 0x80 && v <= 0xA0); }

}  // namespace

char32_t pdfdoc_to_char(std::uint8_t byte) {
  if (byte >= 0x18 && byte <= 0x1F) return kLow[byte - 0x18];
  // Byte 0x9F gives U+FFFD, the table's mark for an undefined code.
  if (byte >= 0x80 && byte <= 0xA0) return kHigh[byte - 0x80];
  return byte;
}

std::optional<std::uint8_t> char_to_pdfdoc(char32_t c) {
  // The table holds U+FFFD at 0x9F, so the search below would otherwise return that undefined
  // byte.
  if (c == 0xFFFD) return std::nullopt;
  for (std::size_t i = 0; i < kLow.size(); ++i) {
    if (kLow[i] == c) return static_cast<std::uint8_t>(0x18 + i);
  }
  for (std::size_t i = 0; i < kHigh.size(); ++i) {
    if (kHigh[i] == c) return static_cast<std::uint8_t>(0x80 + i);
  }
  // U+0080 gets no code, because byte 0x80 already means U+2022.
  if (c < 0x100 && !in_table(c)) return static_cast<std::uint8_t>(c);
  return std::nullopt;
}

}  // namespace vl::crypt
