#include "simple_glyph_map.hpp"

#include <algorithm>

#include "cos/names.hpp"
#include "encoding_value.hpp"
#include "glyph_tables.hpp"

namespace vl::fonts::detail {

namespace names = cos::names;

namespace {

constexpr std::uint32_t kCodes = 256;
constexpr CharmapId kWindowsSymbol{3, 0};
constexpr CharmapId kMacRoman{1, 0};
constexpr std::uint16_t kAdobePlatform = 7;
// Where symbolic TrueType fonts put their codes in the (3,0) map.
constexpr std::array<std::uint32_t, 4> kSymbolOffsets = {0x0000, 0xF000, 0xF100, 0xF200};

const EncodingNames* named_base(const base::ByteVec* name) {
  if (!name) return nullptr;
  const std::string_view text = base::as_chars(*name);
  if (text == names::kStandardEncoding) return &kStandardEncodingNames;
  if (text == names::kWinAnsiEncoding) return &kWinAnsiEncodingNames;
  if (text == names::kMacRomanEncoding) return &kMacRomanEncodingNames;
  return nullptr;
}

std::optional<std::uint32_t> usable(std::optional<std::uint32_t> glyph) {
  if (glyph && *glyph == 0) return std::nullopt;
  return glyph;
}

// The glyph of a name through its character in the font's Unicode map.
std::optional<std::uint32_t> by_unicode_name(const ParsedFont& face, std::string_view name) {
  if (name.empty()) return std::nullopt;
  const std::optional<char32_t> ch = glyph_name_unicode(name);
  return ch ? usable(face.glyph_index(*ch)) : std::nullopt;
}

// Type 1 and bare CFF programs: by name, by the name's character, then
// through the built-in encoding, unless /Differences named a glyph the
// program lacks (the code then shows nothing, not some other glyph).
std::optional<std::uint32_t> type1_glyph(const ParsedFont& face, const std::vector<CharmapId>& maps, std::uint32_t code,
                                         std::string_view name, bool from_differences) {
  if (auto glyph = usable(face.glyph_by_name(name))) return glyph;
  if (auto glyph = by_unicode_name(face, name)) return glyph;
  if (from_differences) return std::nullopt;
  for (const CharmapId& map : maps) {
    if (map.platform != kAdobePlatform) continue;
    if (auto glyph = usable(face.glyph_in_charmap(map, code))) return glyph;
  }
  return std::nullopt;
}

// Glyph names such as g12, gid12 or glyph12 that some producers give
// TrueType glyphs without names: the number is the glyph index.
std::optional<std::uint32_t> numbered_glyph(std::string_view name, std::uint32_t count) {
  for (const std::string_view prefix : {"gid", "glyph", "g"}) {
    if (!name.starts_with(prefix) || name.size() == prefix.size()) continue;
    const std::string_view digits = name.substr(prefix.size());
    if (digits.size() > 5 || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
      return std::nullopt;
    std::uint32_t value = 0;
    for (const char c : digits) value = value * 10 + static_cast<std::uint32_t>(c - '0');
    if (value > 0 && value < count) return value;
    return std::nullopt;
  }
  return std::nullopt;
}

// TrueType and OpenType programs: their character maps by the name's
// character, the symbol map, the Mac OS roman map, the Unicode map by code,
// then glyph names.
std::optional<std::uint32_t> truetype_glyph(const ParsedFont& face, const std::vector<CharmapId>& maps,
                                            std::uint32_t code, std::string_view name, bool name_first) {
  if (name_first) {
    if (auto glyph = by_unicode_name(face, name)) return glyph;
  }
  for (const std::uint32_t offset : kSymbolOffsets) {
    if (auto glyph = usable(face.glyph_in_charmap(kWindowsSymbol, offset + code))) return glyph;
  }
  if (const std::optional<std::uint8_t> mac = mac_roman_code(name)) {
    if (auto glyph = usable(face.glyph_in_charmap(kMacRoman, *mac))) return glyph;
  }
  if (auto glyph = usable(face.glyph_in_charmap(kMacRoman, code))) return glyph;
  if (!name_first) {
    if (auto glyph = by_unicode_name(face, name)) return glyph;
  }
  if (auto glyph = usable(face.glyph_index(code))) return glyph;
  if (auto glyph = usable(face.glyph_index(0xF000 + code))) return glyph;
  if (auto glyph = usable(face.glyph_by_name(name))) return glyph;
  if (auto glyph = numbered_glyph(name, face.glyph_count())) return glyph;
  // A font without character maps is addressed by glyph index.
  if (maps.empty() && code > 0 && code < face.glyph_count()) return code;
  return std::nullopt;
}

}  // namespace

CodeNames code_names(const cos::Document& document, const cos::Dictionary& font, bool implicit_standard) {
  CodeNames out;
  const EncodingValue encoding = read_encoding_value(document, font);
  const EncodingNames* base = named_base(encoding.base_name());
  if (!base && !encoding.base_name() && implicit_standard) base = &kStandardEncodingNames;
  if (base) {
    for (std::uint32_t code = 0; code < kCodes; ++code) out.names[code] = (*base)[code];
  }
  if (const cos::Object::Array* differences = encoding.differences_array()) {
    for_each_difference(*differences, [&](std::uint32_t code, std::string_view name) {
      if (code >= kCodes) return;
      out.names[code] = std::string(name);
      out.from_differences[code] = true;
    });
  }
  return out;
}

std::vector<std::uint32_t> simple_glyphs(const ParsedFont& face, const CodeNames& names, bool symbolic) {
  std::vector<std::uint32_t> glyphs(kCodes, 0);
  const std::vector<CharmapId> maps = face.charmaps();
  const FontFormat format = face.format();
  const bool by_type1_rules =
      format == FontFormat::Type1 || format == FontFormat::Cff || format == FontFormat::CidType1;
  for (std::uint32_t code = 0; code < kCodes; ++code) {
    const std::string_view name = names.names[code];
    if (name == ".notdef") continue;
    const bool name_first = !name.empty() && (names.from_differences[code] || !symbolic);
    const std::optional<std::uint32_t> glyph = by_type1_rules
                                                   ? type1_glyph(face, maps, code, name, names.from_differences[code])
                                                   : truetype_glyph(face, maps, code, name, name_first);
    glyphs[code] = glyph.value_or(0);
  }
  return glyphs;
}

}  // namespace vl::fonts::detail
