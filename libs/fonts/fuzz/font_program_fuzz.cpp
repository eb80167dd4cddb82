// Font program loading from arbitrary bytes. The first byte picks the way
// in: the bytes parsed directly as a font file (TrueType, OpenType, CFF,
// Type 1, and an OpenType file's CFF table on its own, as the stand-in
// faces are read), or embedded as the font file of one of the font dictionaries a
// document can hold, then loaded, mapped and drawn through a GlyphSource.
// The second byte is the descriptor's /Flags.
#include <cstddef>
#include <cstdint>
#include <string>

#include "cos/document.hpp"
#include "cos/names.hpp"
#include "fonts/font_program.hpp"
#include "fonts/glyph_source.hpp"
#include "fonts/parsed_font.hpp"
#include "opentype_table.hpp"

namespace vl::fonts {

namespace {

namespace names = cos::names;

// Glyphs drawn per input, so one input stays quick.
constexpr std::uint32_t kMaxGlyphs = 64;

struct NullSink : OutlineSink {
  void move_to(double, double) override {}
  void line_to(double, double) override {}
  void quad_to(double, double, double, double) override {}
  void cubic_to(double, double, double, double, double, double) override {}
  void close() override {}
};

void parse_directly(base::ByteSpan bytes) {
  auto font = ParsedFont::parse(bytes);
  if (!font) return;
  NullSink sink;
  (void)font->format();
  (void)font->cid_keyed();
  (void)font->glyph_by_name("A");
  for (const CharmapId map : font->charmaps()) (void)font->glyph_in_charmap(map, 0x41);
  const std::uint32_t count = std::min(font->glyph_count(), kMaxGlyphs);
  for (std::uint32_t glyph = 0; glyph < count; ++glyph) {
    (void)font->glyph_name(glyph);
    (void)font->glyph_cid(glyph);
    (void)font->normalised_advance(glyph);
    font->draw_normalised(glyph, sink);
  }
}

cos::Object name(std::string_view text) { return cos::Object::name(text); }

void load_embedded(std::uint8_t variant, std::uint8_t flags, base::ByteSpan bytes) {
  cos::Document document = cos::Document::new_document();
  // (font subtype, CID font subtype or "", descriptor key, FontFile3 subtype or "")
  struct Way {
    std::string_view subtype, cid_subtype, key, file_subtype;
  };
  static constexpr Way kWays[] = {
      {"Type1", "", "FontFile", ""},
      {"TrueType", "", "FontFile2", ""},
      {"Type1", "", "FontFile3", "Type1C"},
      {"Type0", "CIDFontType0", "FontFile3", "CIDFontType0C"},
      {"Type0", "CIDFontType2", "FontFile2", ""},
      {"Type1", "", "FontFile3", "OpenType"},
  };
  const Way& way = kWays[variant % std::size(kWays)];
  cos::Dictionary file_dict;
  if (!way.file_subtype.empty()) file_dict.set(names::kSubtype, name(way.file_subtype));
  auto file = document.add_object(cos::Stream(std::move(file_dict), base::ByteVec(bytes.begin(), bytes.end())));
  if (!file.ok()) return;
  cos::Dictionary descriptor;
  descriptor.set(names::kFlags, cos::Object(static_cast<std::int64_t>(flags)));
  descriptor.set(way.key, cos::Object(*file));
  auto descriptor_id = document.add_object(cos::Object(std::move(descriptor)));
  if (!descriptor_id.ok()) return;

  cos::Dictionary font;
  font.set(names::kSubtype, name(way.subtype));
  font.set(names::kBaseFont, name("ABCDEF+Fuzz"));
  if (way.cid_subtype.empty()) {
    font.set(names::kFontDescriptor, cos::Object(*descriptor_id));
    cos::Object::Array differences = {cos::Object(std::int64_t{65}), name("A"), name("g3"), name("uni0041"),
                                      name(".notdef")};
    cos::Dictionary encoding;
    encoding.set(names::kDifferences, cos::Object(std::move(differences)));
    font.set(names::kEncoding, cos::Object(std::move(encoding)));
  } else {
    cos::Dictionary cid_font;
    cid_font.set(names::kSubtype, name(way.cid_subtype));
    cid_font.set(names::kFontDescriptor, cos::Object(*descriptor_id));
    // The input's first bytes double as a CIDToGIDMap.
    auto map = document.add_object(cos::Stream(
        cos::Dictionary(), base::ByteVec(bytes.begin(), bytes.begin() + std::min<std::size_t>(bytes.size(), 64))));
    if (map.ok()) cid_font.set(names::kCIDToGIDMap, cos::Object(*map));
    cos::Object::Array descendants = {cos::Object(std::move(cid_font))};
    font.set(names::kDescendantFonts, cos::Object(std::move(descendants)));
    font.set(names::kEncoding, name("Identity-H"));
  }
  const auto program = FontProgram::load(document, font);
  GlyphSource source(program);
  NullSink sink;
  std::uint32_t drawn = 0;
  const std::uint32_t codes = program->pdf_font().composite() ? 4096 : 256;
  for (std::uint32_t code = 0; code < codes && drawn < kMaxGlyphs; ++code) {
    if (!source.glyph(code)) continue;
    ++drawn;
    source.draw(code, sink);
    (void)source.advance(code);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const base::ByteSpan bytes(data + 2, size - 2);
  if (data[0] == 0) {
    parse_directly(bytes);
    if (const auto cff = detail::opentype_table(bytes, "CFF ")) parse_directly(*cff);
  } else {
    load_embedded(static_cast<std::uint8_t>(data[0] - 1), data[1], bytes);
  }
  return 0;
}

}  // namespace vl::fonts
