/*
 * Classifies and folds single code points, and tests whole UTF-8 strings by decoding them until
 * one character fails. ASCII is mostly answered by plain comparisons, the rest by ICU.
 */
#include "text/unicode.hpp"

#include <unicode/uchar.h>

#include "base/utf8.hpp"

namespace vl::render::text::detail {

bool is_white_space(char32_t c) {
  if (c < 0x80) return c == ' ' || (c >= 0x09 && c <= 0x0D);
  return u_isUWhiteSpace(static_cast<UChar32>(c)) != 0;
}

bool is_alphabetic(char32_t c) {
  // Setting bit 0x20 maps capitals onto small letters: 'A' (0x41) becomes 0x61, while '@' gives
  // 0x60 and '[' gives 0x7B, both just outside the range.
  if (c < 0x80) return (c | 0x20) >= 'a' && (c | 0x20) <= 'z';
  return u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_ALPHABETIC) != 0;
}

bool is_alphanumeric(char32_t c) {
  if (c < 0x80) return (c >= '0' && c <= '9') || ((c | 0x20) >= 'a' && (c | 0x20) <= 'z');
  const auto code = static_cast<UChar32>(c);
  if (u_hasBinaryProperty(code, UCHAR_ALPHABETIC)) return true;
  const std::int8_t type = u_charType(code);
  return type == U_DECIMAL_DIGIT_NUMBER || type == U_LETTER_NUMBER || type == U_OTHER_NUMBER;
}

bool is_blank(std::string_view text) {
  std::size_t at = 0;
  while (at < text.size()) {
    if (!is_white_space(base::utf8::next_char(text, at))) return false;
  }
  return true;
}

bool is_only_control(std::string_view text) {
  std::size_t at = 0;
  while (at < text.size()) {
    if (!is_control(base::utf8::next_char(text, at))) return false;
  }
  return true;
}

char32_t fold_char(char32_t c) {
  // Must come before the general mapping, which leaves dotless U+0131 as it is and would keep it
  // from matching i.
  if (c == U'I' || c == U'i' || c == 0x130 || c == 0x131) return U'i';
  if (c < 0x80) return (c >= 'A' && c <= 'Z') ? c + 0x20 : c;
  return static_cast<char32_t>(u_tolower(static_cast<UChar32>(c)));
}

}  // namespace vl::render::text::detail
