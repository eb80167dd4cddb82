/*
 * Tests code points against fixed ranges for CJK, right-to-left and complex scripts. One shared
 * scan applies each test to a UTF-8 string and stops at the first match, so empty text gives
 * false. The glyph-level vote at the end builds on the right-to-left scan.
 */
#include "render/text/char_classes.hpp"

#include "base/utf8.hpp"
#include "text/unicode.hpp"

namespace vl::render::text {

namespace {

template <bool (*Test)(char32_t)>
bool any_char(std::string_view text) {
  std::size_t at = 0;
  while (at < text.size()) {
    if (Test(base::utf8::next_char(text, at))) return true;
  }
  return false;
}

}  // namespace

bool is_cjk_char(char32_t c) {
  return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
         (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x3134F) || (c >= 0x1100 && c <= 0x11FF);
}

bool is_rtl_char(char32_t c) {
  return (c >= 0x0590 && c <= 0x08FF) || (c >= 0xFB1D && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFF) ||
         (c >= 0x10800 && c <= 0x10FFF) || (c >= 0x1E800 && c <= 0x1EFFF);
}

bool is_complex_script_char(char32_t c) {
  return (c >= 0x0300 && c <= 0x036F) || (c >= 0x0900 && c <= 0x0DFF) || (c >= 0x0E00 && c <= 0x0EFF) ||
         (c >= 0x1000 && c <= 0x109F) || (c >= 0x1780 && c <= 0x17FF);
}

bool has_cjk_char(std::string_view text) { return any_char<is_cjk_char>(text); }
bool has_rtl_char(std::string_view text) { return any_char<is_rtl_char>(text); }
bool has_complex_script_char(std::string_view text) { return any_char<is_complex_script_char>(text); }

// Each glyph votes once, however long its text, and blank glyphs do not add to the written count.
// It takes a strict majority: 3 of 6 gives 6 > 6, false, while 4 of 6 passes. An empty list is
// false.
bool reads_right_to_left(std::span<const TextGlyph> glyphs) {
  std::size_t rtl = 0;
  std::size_t written = 0;
  for (const TextGlyph& g : glyphs) {
    rtl += has_rtl_char(g.text);
    written += !detail::is_blank(g.text);
  }
  return 2 * rtl > written;
}

}  // namespace vl::render::text
