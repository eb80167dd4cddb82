#include "fonts/font_program.hpp"

#include <gtest/gtest.h>

#include <string>

#include "fonts/glyph_source.hpp"
#include "fonts/script_faces.hpp"
#include "glyph_test_support.hpp"

namespace vl::fonts {
namespace {

using test::FontFixture;
using test::hex_stream_obj;
using test::obj;
using test::stream_obj;

std::shared_ptr<const FontProgram> load_program(std::string_view font, std::string_view extra = "",
                                                const FontResolver& resolver = {}) {
  const FontFixture fixture(font, extra);
  if (!fixture.document) return FontProgram::default_program();
  return FontProgram::load(*fixture.document, fixture.dictionary(), resolver);
}

TEST(FontProgram, StandardFontsAndAliasesDrawWithUrwFaces) {
  struct Case {
    const char* font;
    const char* face;
    bool warns;
  };
  const Case cases[] = {
      {"<< /Subtype /Type1 /BaseFont /Helvetica >>", "NimbusSans-Regular", false},
      {"<< /Subtype /Type1 /BaseFont /Helvetica-BoldOblique >>", "NimbusSans-BoldItalic", false},
      {"<< /Subtype /Type1 /BaseFont /Times-Roman >>", "NimbusRoman-Regular", false},
      {"<< /Subtype /Type1 /BaseFont /Times-BoldItalic >>", "NimbusRoman-BoldItalic", false},
      {"<< /Subtype /Type1 /BaseFont /Courier-Oblique >>", "NimbusMonoPS-Italic", false},
      {"<< /Subtype /Type1 /BaseFont /Symbol >>", "StandardSymbolsPS", false},
      {"<< /Subtype /Type1 /BaseFont /ZapfDingbats >>", "D050000L", false},
      // A subset tag on an unembedded standard font changes nothing.
      {"<< /Subtype /Type1 /BaseFont /ABCDEF+Helvetica-Bold >>", "NimbusSans-Bold", false},
      // Aliases: the same faces, with a substitution warning.
      {"<< /Subtype /TrueType /BaseFont /Arial >>", "NimbusSans-Regular", true},
      {"<< /Subtype /TrueType /BaseFont /ArialMT >>", "NimbusSans-Regular", true},
      {"<< /Subtype /TrueType /BaseFont /Arial,Bold >>", "NimbusSans-Bold", true},
      {"<< /Subtype /TrueType /BaseFont /Arial-BoldItalicMT >>", "NimbusSans-BoldItalic", true},
      {"<< /Subtype /TrueType /BaseFont /Arial,Italic >>", "NimbusSans-Italic", true},
      {"<< /Subtype /TrueType /BaseFont /TimesNewRoman >>", "NimbusRoman-Regular", true},
      {"<< /Subtype /TrueType /BaseFont /TimesNewRomanPS-BoldMT >>", "NimbusRoman-Bold", true},
      {"<< /Subtype /TrueType /BaseFont /TimesNewRoman,BoldItalic >>", "NimbusRoman-BoldItalic", true},
      {"<< /Subtype /TrueType /BaseFont /CourierNew >>", "NimbusMonoPS-Regular", true},
      {"<< /Subtype /TrueType /BaseFont /CourierNewPS-BoldMT >>", "NimbusMonoPS-Bold", true},
      {"<< /Subtype /TrueType /BaseFont /SymbolMT >>", "StandardSymbolsPS", true},
      {"<< /Subtype /TrueType /BaseFont /ArialNarrow-Bold >>", "NimbusSansNarrow-Bold", true},
      {"<< /Subtype /Type1 /BaseFont /Palatino-Roman >>", "P052-Roman", true},
      {"<< /Subtype /Type1 /BaseFont /Bookman-Demi >>", "URWBookman-Demi", true},
      // Other fonts by the descriptor (object 10): fixed pitch, serif,
      // italic, weight; sans serif otherwise.
      {"<< /Subtype /TrueType /BaseFont /Unknown /FontDescriptor 10 0 R >>", "NimbusSans-Regular", true},
      {"<< /Subtype /TrueType /BaseFont /Unknown /FontDescriptor 11 0 R >>", "NimbusMonoPS-Regular", true},
      {"<< /Subtype /TrueType /BaseFont /Unknown /FontDescriptor 12 0 R >>", "NimbusRoman-Italic", true},
      {"<< /Subtype /TrueType /BaseFont /Unknown /FontDescriptor 13 0 R >>", "NimbusSans-Bold", true},
      // Family words of the name outrank the flags.
      {"<< /Subtype /TrueType /BaseFont /LiberationSerif /FontDescriptor 10 0 R >>", "NimbusRoman-Regular", true},
      {"<< /Subtype /TrueType /BaseFont /DejaVuSansMono /FontDescriptor 12 0 R >>", "NimbusMonoPS-Italic", true},
      {"<< /Subtype /TrueType /BaseFont /Goudy,Bold /FontDescriptor 10 0 R >>", "NimbusRoman-Bold", true},
      {"<< /Subtype /Type1 /BaseFont /CMTT10 /FontDescriptor 10 0 R >>", "NimbusMonoPS-Regular", true},
      {"<< /Subtype /Type1 >>", "NimbusSans-Regular", true},
  };
  const std::string descriptors = obj(10, "<< /Flags 32 >>") + obj(11, "<< /Flags 33 >>") +
                                  obj(12, "<< /Flags 98 /ItalicAngle -12 >>") +
                                  obj(13, "<< /Flags 32 /FontWeight 700 >>");
  for (const Case& c : cases) {
    const auto program = load_program(c.font, descriptors);
    EXPECT_EQ(program->face_name(), c.face) << c.font;
    EXPECT_TRUE(program->substituted()) << c.font;
    EXPECT_FALSE(program->embedded()) << c.font;
    // Bare CFF programs out of the OpenType files, but for the symbol and
    // dingbat faces, whose OpenType files lost their built-in encodings.
    const std::string_view face = c.face;
    const bool type1 = face == "StandardSymbolsPS" || face == "D050000L";
    EXPECT_EQ(program->format(), type1 ? ProgramFormat::Type1 : ProgramFormat::Cff) << c.font;
    EXPECT_EQ(program->warning().empty(), !c.warns) << c.font << ": " << program->warning();
    EXPECT_GT(program->glyph_count(), 100u) << c.font;
  }
}

TEST(FontProgram, SubstitutesFollowTheFontsEncoding) {
  struct Case {
    const char* font;
    std::uint32_t code;
    double advance;  // of the URW glyph, 1000 units per em
  };
  const Case cases[] = {
      // StandardEncoding without /Encoding: A, quoteright at 0x27.
      {"<< /Subtype /Type1 /BaseFont /Helvetica >>", 'A', 667},
      {"<< /Subtype /Type1 /BaseFont /Helvetica >>", 0x27, 222},
      // WinAnsiEncoding: 0x27 is quotesingle, 0x80 the euro.
      {"<< /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>", 0x27, 191},
      {"<< /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>", 0x80, 556},
      // /Differences by name.
      {"<< /Subtype /Type1 /BaseFont /Courier /Encoding << /Differences [65 /Euro] >> >>", 'A', 600},
      {"<< /Subtype /Type1 /BaseFont /Times-Bold /Encoding << /Differences [1 /W] >> >>", 1, 1000},
      // Symbol and ZapfDingbats keep their built-in encodings: alpha, a71.
      {"<< /Subtype /Type1 /BaseFont /Symbol >>", 'a', 631},
      {"<< /Subtype /Type1 /BaseFont /ZapfDingbats >>", 'l', 791},
  };
  for (const Case& c : cases) {
    GlyphSource source(load_program(c.font));
    EXPECT_NEAR(source.advance(c.code).value_or(-1), c.advance, 0.5) << c.font;
    const auto path = source.outline(c.code);
    ASSERT_TRUE(path) << c.font;
    EXPECT_FALSE(path->empty()) << c.font;
  }
}

TEST(FontProgram, UnusableEmbeddedProgramFallsBackToASubstitute) {
  struct Case {
    const char* label;
    std::string extra;
    const char* warning;
  };
  const std::string font = "<< /Subtype /TrueType /BaseFont /ABCDEF+Arial-BoldMT /FontDescriptor 10 0 R >>";
  const std::string descriptor = obj(10, "<< /Flags 32 /FontFile2 11 0 R >>");
  const Case cases[] = {
      {"not a font", descriptor + stream_obj(11, "this is no font program"),
       "font ABCDEF+Arial-BoldMT: its embedded program cannot be read; drawn with "
       "NimbusSans-Bold"},
      {"undecodable", descriptor + stream_obj(11, "xx", "/Filter /FlateDecode"),
       "font ABCDEF+Arial-BoldMT: its embedded program cannot be decoded; drawn with "
       "NimbusSans-Bold"},
      {"not embedded", obj(10, "<< /Flags 32 >>"),
       "font ABCDEF+Arial-BoldMT is not embedded; drawn with NimbusSans-Bold"},
  };
  for (const Case& c : cases) {
    const auto program = load_program(font, c.extra);
    EXPECT_EQ(program->warning(), c.warning) << c.label;
    EXPECT_TRUE(program->substituted()) << c.label;
    EXPECT_FALSE(program->embedded()) << c.label;
    GlyphSource source(program);
    EXPECT_TRUE(source.outline('A')) << c.label;
  }
}

TEST(FontProgram, Type3FontsHaveNoProgram) {
  const auto program = load_program(
      "<< /Subtype /Type3 /FontMatrix [0.001 0 0 0.001 0 0] /CharProcs << >> /FirstChar 65 "
      "/Widths [500] >>");
  EXPECT_EQ(program->format(), ProgramFormat::None);
  EXPECT_FALSE(program->substituted());
  EXPECT_EQ(program->warning(), "");
  GlyphSource source(program);
  EXPECT_EQ(source.glyph('A'), std::nullopt);
}

TEST(FontProgram, DefaultProgramDrawsPrintableAscii) {
  GlyphSource source(FontProgram::default_program());
  EXPECT_EQ(source.program().face_name(), "NimbusSans-Regular");
  EXPECT_NEAR(source.advance('A').value_or(0), 667, 0.5);
  EXPECT_TRUE(source.outline('~'));
  EXPECT_FALSE(source.outline(0x80));
}

TEST(FontProgram, ResolverIsAskedBeforeTheBuiltInChoice) {
  const Face* japanese = japanese_faces().empty() ? nullptr : japanese_faces().front();
  if (!japanese) GTEST_SKIP() << "the build has no Japanese face";
  std::vector<FontQuery> queries;
  const FontResolver resolver = [&](const FontQuery& query) -> std::optional<ResolvedFace> {
    queries.push_back(query);
    if (query.name != "Custom") return std::nullopt;
    return ResolvedFace{japanese->data(), nullptr, japanese->index(), "custom face"};
  };
  const auto custom = load_program("<< /Subtype /TrueType /BaseFont /ABCDEF+Custom /FontDescriptor 10 0 R >>",
                                   obj(10, "<< /Flags 262242 /FontWeight 300 >>"), resolver);
  EXPECT_EQ(custom->face_name(), "custom face");
  EXPECT_EQ(custom->warning(), "font ABCDEF+Custom is not embedded; drawn with custom face");
  ASSERT_EQ(queries.size(), 1u);
  EXPECT_EQ(queries[0].name, "Custom");
  EXPECT_EQ(queries[0].flags, 262242u);
  EXPECT_EQ(queries[0].weight, 300);
  EXPECT_TRUE(queries[0].bold);  // ForceBold
  EXPECT_TRUE(queries[0].italic);
  // A query the resolver passes on reaches the built-in choice.
  const auto passed = load_program("<< /Subtype /Type1 /BaseFont /Courier >>", "", resolver);
  EXPECT_EQ(passed->face_name(), "NimbusMonoPS-Regular");
}

// An unembedded CID font: Type0 (first) over a CIDFontType2 with the
// collection, its descriptor and a ToUnicode CMap giving code 0101 the
// text U+3042 (second).
std::pair<std::string, std::string> cjk_font(std::string_view name, std::string_view ordering,
                                             std::string_view encoding, std::string_view descriptor_flags) {
  return {"<< /Subtype /Type0 /BaseFont /" + std::string(name) + " /Encoding /" + std::string(encoding) +
              " /DescendantFonts [12 0 R] /ToUnicode 13 0 R >>",
          obj(12, "<< /Subtype /CIDFontType2 /BaseFont /" + std::string(name) +
                      " /CIDSystemInfo << /Registry (Adobe) /Ordering (" + std::string(ordering) +
                      ") /Supplement 6 >> /FontDescriptor 10 0 R >>") +
              obj(10, "<< /Flags " + std::string(descriptor_flags) + " >>") +
              stream_obj(13,
                         "1 begincodespacerange <0000> <FFFF> endcodespacerange\n"
                         "1 beginbfchar <0101> <3042> endbfchar\n")};
}

TEST(FontProgram, UnembeddedCidFontsDrawWithCjkFaces) {
  if (japanese_faces().empty() || cjk_faces(true).empty()) {
    GTEST_SKIP() << "the build has no CJK faces";
  }
  struct Case {
    const char* name;
    const char* ordering;
    const char* encoding;
    const char* flags;
    std::uint32_t code;  // shows U+3042
    const char* face;
  };
  const Case cases[] = {
      // Mincho by name, Gothic by name or by the lack of the serif flag.
      {"MS-Mincho", "Japan1", "Identity-H", "6", 0x0101, "BIZ UDMincho Regular"},
      {"MS-Gothic", "Japan1", "Identity-H", "6", 0x0101, "BIZ UDPGothic Regular"},
      {"KozGoPr6N-Bold", "Japan1", "Identity-H", "4", 0x0101, "BIZ UDPGothic Bold"},
      {"HeiseiKakuGo-W5", "Japan1", "Identity-H", "4", 0x0101, "BIZ UDPGothic Regular"},
      {"Ryumin-Light", "Japan1", "Identity-H", "6", 0x0101, "BIZ UDMincho Regular"},
      // Codes of a Unicode CMap are the characters themselves.
      {"MS-Gothic", "Japan1", "UniJIS-UCS2-H", "4", 0x3042, "BIZ UDPGothic Regular"},
      // Simplified Chinese first for GB1 and CNS1.
      {"STSong-Light", "GB1", "Identity-H", "6", 0x0101, "Noto Sans CJK SC Regular"},
      {"MSung-Light", "CNS1", "Identity-H", "6", 0x0101, "Noto Sans CJK SC Regular"},
  };
  for (const Case& c : cases) {
    const auto [font, extra] = cjk_font(c.name, c.ordering, c.encoding, c.flags);
    const auto program = load_program(font, extra);
    EXPECT_EQ(program->face_name(), c.face) << c.name;
    EXPECT_TRUE(program->substituted()) << c.name;
    EXPECT_EQ(program->warning(), "font " + std::string(c.name) + " is not embedded; drawn with " + c.face);
    GlyphSource source(program);
    const auto path = source.outline(c.code);
    ASSERT_TRUE(path) << c.name;
    const auto box = path->bounds();
    // A kana sits within the em square, well above a few units.
    EXPECT_GT(box[2] - box[0], 300) << c.name;
    EXPECT_LT(box[2], 1000) << c.name;
    // A code without text (a noncharacter for the Unicode CMap) shows nothing.
    EXPECT_EQ(source.outline(std::string_view(c.encoding) == "Identity-H" ? 0x0102 : 0xFFFF), nullptr) << c.name;
  }
}

// Neither embedded nor mapped to text (Identity ordering, no ToUnicode): a
// font no reader can draw right. Its glyphs come from the stand-in by CID,
// as other readers draw them, and the warning says the text is not it.
TEST(FontProgram, UnembeddedCidFontWithoutTextDrawsByCidAndSaysSo) {
  const std::string font = "<< /Subtype /Type0 /BaseFont /Unmapped /Encoding /Identity-H /DescendantFonts [12 0 R] >>";
  const std::string descendant =
      obj(12,
          "<< /Subtype /CIDFontType2 /BaseFont /Unmapped /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) "
          "/Supplement 0 >> /FontDescriptor 10 0 R >>") +
      obj(10, "<< /Flags 32 >>");
  const auto program = load_program(font, descendant);
  EXPECT_TRUE(program->substituted());
  EXPECT_TRUE(program->stand_in_glyphs());
  EXPECT_EQ(program->warning(),
            "text in font Unmapped could not be drawn: the font is not embedded and has no character map");
  GlyphSource source(program);
  for (const std::uint32_t cid : {36u, 37u, 68u}) {
    const auto path = source.outline(cid);
    ASSERT_TRUE(path) << cid;
    EXPECT_FALSE(path->empty()) << cid;
  }
  for (const std::uint32_t cid : {36u, 37u, 68u}) EXPECT_TRUE(source.stands_in(cid)) << cid;
  // With a ToUnicode map the codes' text picks the glyphs, as before...
  const auto [mapped, extra] = cjk_font("Mapped", "Latin", "Identity-H", "32");
  const auto by_text = load_program(mapped, extra);
  EXPECT_EQ(by_text->warning().find("could not be drawn"), std::string::npos);
  EXPECT_FALSE(by_text->stand_in_glyphs());
  // ... but where the Identity ordering makes the CIDs the missing
  // program's glyphs, a code whose text the stand-in has no glyph for (here
  // U+3042 in a Latin face) or that has no text is drawn by its CID, and
  // says so; a code it has a glyph for is not.
  const std::string identity_descendant =
      obj(12,
          "<< /Subtype /CIDFontType2 /BaseFont /Mapped /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) "
          "/Supplement 0 >> /FontDescriptor 10 0 R >>") +
      obj(10, "<< /Flags 32 >>") +
      stream_obj(13,
                 "1 begincodespacerange <0000> <FFFF> endcodespacerange\n"
                 "2 beginbfchar <0101> <3042> <0024> <0041> endbfchar\n");
  const auto identity = load_program(mapped, identity_descendant);
  EXPECT_FALSE(identity->stand_in_glyphs());
  GlyphSource identity_source(identity);
  const struct {
    std::uint32_t code;
    bool stands_in;
  } codes[] = {{0x0101, true}, {0x0044, true}, {0x0024, false}};
  for (const auto& c : codes) {
    EXPECT_EQ(identity_source.stands_in(c.code), c.stands_in) << c.code;
    EXPECT_TRUE(identity_source.outline(c.code)) << c.code;
  }
  // A program it embeds but that cannot be read is no font without one.
  const std::string broken = obj(12,
                                 "<< /Subtype /CIDFontType2 /BaseFont /Unmapped /CIDSystemInfo << /Registry (Adobe) "
                                 "/Ordering (Identity) /Supplement 0 >> /FontDescriptor 10 0 R >>") +
                             obj(10, "<< /Flags 32 /FontFile2 11 0 R >>") +
                             obj(11, "<< /Length 4 >>\nstream\njunk\nendstream");
  const auto unreadable = load_program(font, broken);
  EXPECT_TRUE(unreadable->substituted());
  EXPECT_FALSE(unreadable->stand_in_glyphs());
  // Told from the dictionaries alone, as a text pass that reads no program.
  const struct {
    std::string font;
    std::string extra;
    bool may;
  } dictionaries[] = {
      {font, descendant, true}, {font, broken, false}, {mapped, extra, false}, {mapped, identity_descendant, true}};
  for (const auto& d : dictionaries) {
    const FontFixture fixture(d.font, d.extra);
    ASSERT_TRUE(fixture.document);
    const PdfFont pdf = PdfFont::load(*fixture.document, fixture.dictionary());
    EXPECT_EQ(FontProgram::may_draw_stand_ins(*fixture.document, fixture.dictionary(), pdf), d.may) << d.extra;
  }
}

}  // namespace
}  // namespace vl::fonts
