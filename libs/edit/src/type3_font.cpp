/*
 * Writes codes and text as upper-case hexadecimal and assembles the CMap that maps one-byte codes
 * to Unicode. The CMap copies each entry's text as given, so it must already be in the form
 * utf16_hex returns.
 */
#include "type3_font.hpp"

#include <algorithm>
#include <cstdio>

#include "base/utf8.hpp"

namespace vl::edit::detail {
namespace {

constexpr std::string_view kCmapHeader =
    "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n/CMapType 2 def\n1 begincodespacerange\n"
    "<01> <FF>\nendcodespacerange\n";
constexpr std::string_view kCmapTrailer = "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";

// `digits` is a minimum width: 10 with two digits gives 0A, while 0x1F600 with four still gives
// 1F600.
std::string hex(unsigned value, int digits) {
  char text[16];
  std::snprintf(text, sizeof text, "%0*X", digits, value);
  return text;
}

}  // namespace

std::string code_point_hex(char32_t c) { return hex(static_cast<unsigned>(c), 4); }

std::string glyph_name(std::uint8_t code) { return "g" + hex(code, 2); }

std::string utf16_hex(std::string_view utf8) {
  std::string out;
  // next_char moves `at` on, so the loop has no step of its own.
  for (std::size_t at = 0; at < utf8.size();) {
    const char32_t c = base::utf8::next_char(utf8, at);
    if (c >= 0x10000) {
      // Splits the value into a surrogate pair: 1F600 leaves F600, whose upper bits give D83D and
      // lower ten bits DE00.
      const char32_t v = c - 0x10000;
      out += hex(0xD800 + (v >> 10), 4) + hex(0xDC00 + (v & 0x3FF), 4);
    } else {
      out += hex(c, 4);
    }
  }
  return out;
}

std::string to_unicode_cmap(const std::vector<std::pair<std::uint8_t, std::string>>& entries, std::size_t block) {
  std::string out(kCmapHeader);
  // `block` must be above 0, or start would not advance. With 250 entries and a block of 100 the
  // sections hold 100, 100 and 50.
  for (std::size_t start = 0; start < entries.size(); start += block) {
    const std::size_t end = std::min(entries.size(), start + block);
    out += std::to_string(end - start) + " beginbfchar\n";
    for (std::size_t i = start; i < end; ++i) out += "<" + hex(entries[i].first, 2) + "> <" + entries[i].second + ">\n";
    out += "endbfchar\n";
  }
  return out += kCmapTrailer;
}

}  // namespace vl::edit::detail
