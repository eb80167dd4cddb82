#include "fonts/simple_encoding.hpp"

#include <cstdint>
#include <string_view>

#include "base/utf8.hpp"
#include "cos/names.hpp"
#include "cos/resolve.hpp"
#include "encoding_value.hpp"
#include "fonts/cmap.hpp"
#include "fonts/glyph_names.hpp"

namespace vl::fonts {

namespace names = cos::names;

namespace {

const std::array<char32_t, 256>& base_table(const base::ByteVec* name) {
  if (name && base::as_chars(*name) == names::kWinAnsiEncoding) return kWinAnsiEncoding;
  if (name && base::as_chars(*name) == names::kMacRomanEncoding) return kMacRomanEncoding;
  return kStandardEncoding;
}

void read_simple_encoding(const cos::Document& document, const cos::Dictionary& font, UnicodeMap& map) {
  const detail::EncodingValue encoding = detail::read_encoding_value(document, font);
  const std::array<char32_t, 256>& table = base_table(encoding.base_name());
  for (std::uint32_t code = 0; code < table.size(); ++code) {
    if (table[code] != 0) map.set_encoding_text(code, base::utf8::encode(table[code]));
  }
  // Codes renamed by /Differences get (or lose) the text of their new name.
  if (const cos::Object::Array* differences = encoding.differences_array()) {
    detail::for_each_difference(*differences, [&](std::uint32_t code, std::string_view glyph) {
      if (const std::optional<char32_t> ch = glyph_name_to_char(glyph)) {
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
