// Glyph names to characters and Mac OS roman codes, over the generated tables.
#include <algorithm>
#include <iterator>
#include <string>

#include "base/utf8.hpp"
#include "fonts/glyph_names.hpp"
#include "glyph_tables.hpp"

namespace vl::fonts::detail {

// Binary search, so the table must stay sorted by the bytes of its names; an unsorted entry could
// be missed. A name that is not listed falls through to glyph_name_to_char, which knows its own
// table and the numeric forms.
std::optional<char32_t> glyph_name_unicode(std::string_view name) {
  const auto found = std::lower_bound(kAdobeGlyphList.begin(), kAdobeGlyphList.end(), name,
                                      [](const AglEntry& entry, std::string_view key) { return entry.name < key; });
  if (found != kAdobeGlyphList.end() && found->name == name) return found->ch;
  return glyph_name_to_char(name);
}

std::optional<std::string> glyph_name_text(std::string_view name) {
  if (const std::optional<char32_t> ch = glyph_name_unicode(name)) return base::utf8::encode(*ch);
  // Ligatures the compatibility block lacks, named by their letters.
  static constexpr std::string_view kLetterLigatures[] = {"ct", "fj", "ft", "ffj", "st", "Th"};
  // Tried before the split at underscores, because these names have none and would end as no text.
  if (std::find(std::begin(kLetterLigatures), std::end(kLetterLigatures), name) != std::end(kLetterLigatures)) {
    return std::string(name);
  }
  // f_f_i, f_t.alt: the characters of the parts between underscores.
  name = name.substr(0, name.find('.'));
  // Without an underscore the whole name was already looked up above, so a suffixed single name
  // such as a.alt has no text.
  if (name.find('_') == std::string_view::npos) return std::nullopt;
  std::string text;
  // For f_f_i the parts start at 0, 2 and 4; the last ends at the size, 5, so from becomes 6 and
  // the loop stops. One unknown part rejects the whole name.
  for (std::size_t from = 0; from <= name.size();) {
    const std::size_t to = std::min(name.find('_', from), name.size());
    const std::optional<char32_t> ch = glyph_name_unicode(name.substr(from, to - from));
    if (!ch) return std::nullopt;
    text += base::utf8::encode(*ch);
    from = to + 1;
  }
  return text;
}

std::optional<std::uint8_t> mac_roman_code(std::string_view name) {
  // Codes without a glyph hold an empty name in the table, so an empty name would match the first
  // of them.
  if (name.empty()) return std::nullopt;
  for (std::size_t code = 0; code < kMacRomanEncodingNames.size(); ++code) {
    if (kMacRomanEncodingNames[code] == name) return static_cast<std::uint8_t>(code);
  }
  return std::nullopt;
}

}  // namespace vl::fonts::detail
