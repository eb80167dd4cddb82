// Glyph names to characters and Mac OS roman codes, over the generated tables.
#include <algorithm>

#include "fonts/glyph_names.hpp"
#include "glyph_tables.hpp"

namespace vl::fonts::detail {

std::optional<char32_t> glyph_name_unicode(std::string_view name) {
  const auto found = std::lower_bound(kAdobeGlyphList.begin(), kAdobeGlyphList.end(), name,
                                      [](const AglEntry& entry, std::string_view key) { return entry.name < key; });
  if (found != kAdobeGlyphList.end() && found->name == name) return found->ch;
  return glyph_name_to_char(name);
}

std::optional<std::uint8_t> mac_roman_code(std::string_view name) {
  if (name.empty()) return std::nullopt;
  for (std::size_t code = 0; code < kMacRomanEncodingNames.size(); ++code) {
    if (kMacRomanEncodingNames[code] == name) return static_cast<std::uint8_t>(code);
  }
  return std::nullopt;
}

}  // namespace vl::fonts::detail
