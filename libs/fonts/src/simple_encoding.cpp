#include "fonts/simple_encoding.hpp"

#include <cstdint>
#include <string_view>

#include "base/utf8.hpp"
#include "cos/names.hpp"
#include "cos/resolve.hpp"
#include "encoding_value.hpp"
#include "fonts/cmap.hpp"
#include "glyph_tables.hpp"

namespace vl::fonts {

namespace names = cos::names;

namespace {

const std::array<char32_t, 256>& base_table(const base::ByteVec* name) {
  if (name && base::as_chars(*name) == names::kWinAnsiEncoding) return kWinAnsiEncoding;
  if (name && base::as_chars(*name) == names::kMacRomanEncoding) return kMacRomanEncoding;
  return kStandardEncoding;
}

// A Type3 font names its glyph procedures as it likes (/square, /a73):
// without a ToUnicode map, a name no table knows stands for the character
// of its own code, as producers mostly number their glyphs by the letters
// they draw. Only printable Latin-1 codes qualify.
std::optional<char32_t> type3_code_char(std::uint32_t code, std::string_view glyph) {
  if (glyph == ".notdef" || code < 0x20 || (code >= 0x7F && code < 0xA0) || code > 0xFF) return std::nullopt;
  return static_cast<char32_t>(code);
}

void read_simple_encoding(const cos::Document& document, const cos::Dictionary& font, UnicodeMap& map) {
  const detail::EncodingValue encoding = detail::read_encoding_value(document, font);
  const cos::Resolved<base::ByteVec> subtype = cos::name(document, font, names::kSubtype);
  const bool type3 = subtype && base::as_chars(*subtype) == names::kType3;
  const std::array<char32_t, 256>& table = base_table(encoding.base_name());
  for (std::uint32_t code = 0; code < table.size(); ++code) {
    if (table[code] != 0) map.set_encoding_text(code, base::utf8::encode(table[code]));
  }
  // Codes renamed by /Differences get (or lose) the text of their new name.
  if (const cos::Object::Array* differences = encoding.differences_array()) {
    detail::for_each_difference(*differences, [&](std::uint32_t code, std::string_view glyph) {
      std::optional<char32_t> ch = detail::glyph_name_unicode(glyph);
      if (!ch && type3) ch = type3_code_char(code, glyph);
      if (ch) {
        map.set_encoding_text(code, base::utf8::encode(*ch));
      } else {
        map.remove_encoding_text(code);
      }
    });
  }
}

}  // namespace

UnicodeMap read_encoding(const cos::Document& document, const cos::Dictionary& font, bool composite) {
  UnicodeMap map;
  if (!composite) read_simple_encoding(document, font, map);

  if (const auto to_unicode = cos::stream(document, font, names::kToUnicode)) {
    if (auto data = to_unicode->decoded_content(); data.ok()) {
      cmap::read_to_unicode(*data, map);
    }
  }
  return map;
}

}  // namespace vl::fonts
