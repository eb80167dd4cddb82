#include "fonts/simple_encoding.hpp"

#include <cstdint>
#include <limits>
#include <string_view>

#include "base/utf8.hpp"
#include "cos/names.hpp"
#include "cos/resolve.hpp"
#include "fonts/cmap.hpp"
#include "fonts/glyph_names.hpp"

namespace vl::fonts {

namespace names = cos::names;

namespace {

constexpr std::uint32_t kLastCode = std::numeric_limits<std::uint32_t>::max();

const std::array<char32_t, 256>& base_table(const base::ByteVec* name) {
  if (name && base::as_chars(*name) == names::kWinAnsiEncoding) return kWinAnsiEncoding;
  if (name && base::as_chars(*name) == names::kMacRomanEncoding) return kMacRomanEncoding;
  return kStandardEncoding;
}

// Codes renamed by /Differences: an integer moves the current code, a name
// gives (or takes away) the current code's text and moves on by one.
void apply_differences(const cos::Object::Array& differences, UnicodeMap& map) {
  std::uint32_t code = 0;
  for (const cos::Object& element : differences) {
    if (const std::int64_t* n = std::get_if<std::int64_t>(&element.value())) {
      code = *n < 0 ? 0 : *n > kLastCode ? kLastCode : static_cast<std::uint32_t>(*n);
    } else if (const base::ByteVec* glyph = element.as_name()) {
      if (const std::optional<char32_t> ch = glyph_name_to_char(base::as_chars(*glyph))) {
        map.set_encoding_text(code, base::utf8::encode(*ch));
      } else {
        map.remove_encoding_text(code);
      }
      if (code != kLastCode) ++code;
    }
  }
}

void read_simple_encoding(const cos::Document& document, const cos::Dictionary& font,
                          UnicodeMap& map) {
  const cos::Resolved<cos::Object> encoding = cos::resolve(document, font, names::kEncoding);
  // A stream is no encoding dictionary: only a Dictionary object counts.
  const cos::Dictionary* encoding_dict =
      encoding->kind() == cos::Object::Kind::Dictionary ? encoding->as_dict() : nullptr;

  cos::Resolved<base::ByteVec> base_name(encoding, encoding->as_name());
  if (encoding_dict) base_name = cos::name(document, *encoding_dict, names::kBaseEncoding);
  const std::array<char32_t, 256>& table = base_table(base_name.get());
  for (std::uint32_t code = 0; code < table.size(); ++code) {
    if (table[code] != 0) map.set_encoding_text(code, base::utf8::encode(table[code]));
  }

  if (!encoding_dict) return;
  if (const auto differences = cos::array(document, *encoding_dict, names::kDifferences)) {
    apply_differences(*differences, map);
  }
}

}  // namespace

UnicodeMap read_encoding(const cos::Document& document, const cos::Dictionary& font,
                         bool composite) {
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
