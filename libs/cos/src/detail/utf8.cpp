/*
 * Converts between code points and UTF-8 bytes. next_utf8 makes one strict decoding step, and
 * is_valid_utf8 and decode_utf8_lossy loop over it, advancing by the returned length, which is at
 * least 1, so both loops end. append_utf8 is the writing direction; no state is kept between
 * calls.
 */
#include "detail/utf8.hpp"

namespace vl::cos::detail {

void append_utf8(char32_t c, std::string& out) {
  if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = kReplacementChar;
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    // U+20AC takes this branch and becomes E2 82 AC: the top 4 bits go into the lead byte, then 6
    // bits into each continuation byte.
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

// The caller must pass i < bytes.size(), since the first byte is read unchecked.
Utf8Step next_utf8(base::ByteSpan bytes, std::size_t i) {
  const std::uint8_t b0 = bytes[i];
  if (b0 < 0x80) return {b0, 1, true};
  std::size_t need = 0;
  char32_t c = 0;
  // Allowed range of the second byte, which excludes overlong forms,
  // surrogates and values above U+10FFFF.
  std::uint8_t lo = 0x80, hi = 0xBF;
  // C0 and C1 are left out because they could only start overlong forms of values below 0x80.
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    need = 1;
    c = b0 & 0x1F;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    need = 2;
    c = b0 & 0x0F;
    if (b0 == 0xE0) lo = 0xA0;
    if (b0 == 0xED) hi = 0x9F;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    need = 3;
    c = b0 & 0x07;
    if (b0 == 0xF0) lo = 0x90;
    if (b0 == 0xF4) hi = 0x8F;
  } else {
    return {kReplacementChar, 1, false};
  }
  std::size_t n = 1;
  for (; n <= need; ++n) {
    if (i + n >= bytes.size()) return {kReplacementChar, n, false};
    const std::uint8_t b = bytes[i + n];
    const std::uint8_t l = n == 1 ? lo : 0x80;
    const std::uint8_t h = n == 1 ? hi : 0xBF;
    // The offending byte is not counted: E2 82 41 gives length 2, so 41 is decoded afresh as 'A'.
    if (b < l || b > h) return {kReplacementChar, n, false};
    c = (c << 6) | (b & 0x3F);
  }
  return {c, n, true};
}

bool is_valid_utf8(base::ByteSpan bytes) {
  std::size_t i = 0;
  while (i < bytes.size()) {
    if (bytes[i] < 0x80) {
      ++i;
      continue;
    }
    Utf8Step s = next_utf8(bytes, i);
    if (!s.valid) return false;
    i += s.length;
  }
  return true;
}

}  // namespace vl::cos::detail
