#include "fonts/simple_encoding.hpp"

#include <cctype>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/utf8.hpp"
#include "cos/names.hpp"
#include "cos/resolve.hpp"
#include "dingbats.hpp"
#include "encoding_value.hpp"
#include "font_values.hpp"
#include "fonts/cmap.hpp"
#include "fonts/limits.hpp"
#include "glyph_tables.hpp"
#include "type1_program.hpp"

namespace vl::fonts {

namespace names = cos::names;

namespace {

const std::array<char32_t, 256>& base_table(const base::ByteVec* name, bool dingbats) {
  if (name && base::as_chars(*name) == names::kWinAnsiEncoding) return kWinAnsiEncoding;
  if (name && base::as_chars(*name) == names::kMacRomanEncoding) return kMacRomanEncoding;
  return dingbats ? detail::dingbats_encoding() : kStandardEncoding;
}

// ZapfDingbats or a font named after it (a subset, a substitute): its own
// encoding and glyph names are the dingbats'.
bool is_dingbats(const cos::Document& document, const cos::Dictionary& font) {
  const cos::Resolved<base::ByteVec> base_font = cos::name(document, font, names::kBaseFont);
  if (!base_font) return false;
  std::string lower(base::as_chars(*base_font));
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower.find("dingbats") != std::string::npos;
}

// A Type3 font names its glyph procedures as it likes (/square, /a73):
// without a ToUnicode map, a name no table knows stands for the character
// of its own code, as producers mostly number their glyphs by the letters
// they draw. Only printable Latin-1 codes qualify.
std::optional<char32_t> type3_code_char(std::uint32_t code, std::string_view glyph) {
  if (glyph == ".notdef" || code < 0x20 || (code >= 0x7F && code < 0xA0) || code > 0xFF) return std::nullopt;
  return static_cast<char32_t>(code);
}

// The glyph names of the built-in encoding of an embedded Type 1 program,
// when it is not the standard encoding.
std::optional<std::vector<std::pair<std::uint8_t, std::string>>> embedded_type1_encoding(const cos::Document& document,
                                                                                         const cos::Dictionary& font) {
  const cos::Resolved<cos::Dictionary> descriptor = detail::font_dictionary(document, font, names::kFontDescriptor);
  if (!descriptor) return std::nullopt;
  const cos::Resolved<cos::Stream> program = cos::stream(document, descriptor, names::kFontFile);
  if (!program) return std::nullopt;
  auto data = program->decoded_content_limited(kMaxFontProgramBytes);
  if (!data.ok()) return std::nullopt;
  return detail::type1_builtin_encoding(detail::type1_program(*data));
}

void read_simple_encoding(const cos::Document& document, const cos::Dictionary& font, UnicodeMap& map) {
  const detail::EncodingValue encoding = detail::read_encoding_value(document, font);
  const cos::Resolved<base::ByteVec> subtype = cos::name(document, font, names::kSubtype);
  const bool type3 = subtype && base::as_chars(*subtype) == names::kType3;
  const bool dingbats = !type3 && is_dingbats(document, font);
  // Without a base encoding named, an embedded program's own encoding is
  // the base: TeX's fonts put their punctuation, ligatures and symbols at
  // codes the standard encoding gives other letters or none.
  const auto builtin =
      !type3 && !dingbats && !encoding.base_name() ? embedded_type1_encoding(document, font) : std::nullopt;
  if (builtin) {
    for (const auto& [code, glyph] : *builtin) {
      std::optional<std::string> text = detail::glyph_name_text(glyph);
      if (text) map.set_encoding_text(code, std::move(*text));
    }
  } else {
    const std::array<char32_t, 256>& table = base_table(encoding.base_name(), dingbats);
    for (std::uint32_t code = 0; code < table.size(); ++code) {
      if (table[code] != 0) map.set_encoding_text(code, base::utf8::encode(table[code]));
    }
  }
  // Codes renamed by /Differences get (or lose) the text of their new name.
  if (const cos::Object::Array* differences = encoding.differences_array()) {
    detail::for_each_difference(*differences, [&](std::uint32_t code, std::string_view glyph) {
      std::optional<std::string> text;
      if (const std::optional<char32_t> ding = dingbats ? detail::dingbats_name_unicode(glyph) : std::nullopt) {
        text = base::utf8::encode(*ding);
      } else {
        text = detail::glyph_name_text(glyph);
      }
      if (!text && type3) {
        if (const std::optional<char32_t> ch = type3_code_char(code, glyph)) text = base::utf8::encode(*ch);
      }
      if (text) {
        map.set_encoding_text(code, std::move(*text));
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
