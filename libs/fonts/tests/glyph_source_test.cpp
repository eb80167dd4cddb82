#include "fonts/glyph_source.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "glyph_test_support.hpp"

namespace vl::fonts {
namespace {

using test::fixture_obj;
using test::FontFixture;
using test::hex_stream_obj;
using test::obj;
using test::stream_obj;

// The font dictionary (object 3) and the objects it refers to.
struct FontObjects {
  std::string font;
  std::string extra;

  FontObjects operator+(const std::string& more) const { return {font, extra + more}; }
};

// A simple font over a descriptor (object 10) holding the fixture
// (object 11) under key.
FontObjects simple_font(std::string_view subtype, std::string_view key, std::string_view more, std::string_view fixture,
                        std::string_view file_entries = "") {
  return {"<< /Type /Font /Subtype /" + std::string(subtype) + " /BaseFont /ABCDEF+Vellarin /FontDescriptor 10 0 R " +
              std::string(more) + " >>",
          obj(10, "<< /Type /FontDescriptor /FontName /ABCDEF+Vellarin /Flags 4 /" + std::string(key) + " 11 0 R >>") +
              fixture_obj(11, fixture, file_entries)};
}

// A Type0 font with Identity-H over a CID font (object 12) whose
// descriptor (object 10) holds the fixture (object 11).
FontObjects cid_font(std::string_view cid_subtype, std::string_view key, std::string_view more,
                     std::string_view fixture, std::string_view file_entries = "") {
  return {
      "<< /Type /Font /Subtype /Type0 /BaseFont /ABCDEF+VellarinCID "
      "/Encoding /Identity-H /DescendantFonts [12 0 R] >>",
      obj(12, "<< /Type /Font /Subtype /" + std::string(cid_subtype) +
                  " /BaseFont /ABCDEF+VellarinCID /CIDSystemInfo << /Registry (Adobe) "
                  "/Ordering (Identity) /Supplement 0 >> /FontDescriptor 10 0 R " +
                  std::string(more) + " >>") +
          obj(10,
              "<< /Type /FontDescriptor /FontName /ABCDEF+VellarinCID /Flags 4 /" + std::string(key) + " 11 0 R >>") +
          fixture_obj(11, fixture, file_entries)};
}

std::shared_ptr<const FontProgram> load_program(const FontObjects& objects) {
  const FontFixture fixture(objects.font, objects.extra);
  if (!fixture.document) return nullptr;
  return FontProgram::load(*fixture.document, fixture.dictionary());
}

struct Box {
  double x0, y0, x1, y1;
};

constexpr double kTolerance = 0.5;  // units per em of 1000

void expect_box(GlyphSource& source, std::uint32_t code, const Box& expected, const std::string& label) {
  const auto path = source.outline(code);
  ASSERT_TRUE(path) << label << ": code " << code << " selects no glyph";
  const auto box = path->bounds();
  EXPECT_NEAR(box[0], expected.x0, kTolerance) << label;
  EXPECT_NEAR(box[1], expected.y0, kTolerance) << label;
  EXPECT_NEAR(box[2], expected.x1, kTolerance) << label;
  EXPECT_NEAR(box[3], expected.y1, kTolerance) << label;
}

TEST(GlyphSource, EmbeddedProgramsDrawTheGlyphsTheirCodesSelect) {
  struct Case {
    const char* label;
    FontObjects objects;
    ProgramFormat format;
    std::uint32_t code;
    Box box;
    double advance;
  };
  const std::string pfa_lengths = "/Length1 1 /Length2 2 /Length3 3";
  const Case cases[] = {
      // Type 1 of 2000 units per em: its own encoding puts box at 65.
      {"pfa builtin",
       simple_font("Type1", "FontFile", "", "box.pfa", pfa_lengths),
       ProgramFormat::Type1,
       65,
       {50, 0, 550, 700},
       600},
      // /Differences renames 65 and 66 by glyph name.
      {"pfa differences",
       simple_font("Type1", "FontFile", "/Encoding << /Differences [65 /bar /box] >>", "box.pfa"),
       ProgramFormat::Type1,
       65,
       {100, -200, 200, 800},
       300},
      {"pfa differences 66",
       simple_font("Type1", "FontFile", "/Encoding << /Differences [65 /bar /box] >>", "box.pfa"),
       ProgramFormat::Type1,
       66,
       {50, 0, 550, 700},
       600},
      // The same program as PFB segments.
      {"pfb",
       simple_font("Type1", "FontFile", "/Encoding << /Differences [97 /bar] >>", "box.pfb"),
       ProgramFormat::Type1,
       97,
       {100, -200, 200, 800},
       300},
      // Symbolic TrueType of 2048 units per em: (3,0) at 0xF041 and 0xF042.
      {"truetype symbol map",
       simple_font("TrueType", "FontFile2", "", "symbol.ttf"),
       ProgramFormat::TrueType,
       0x41,
       {99.6, 0, 599.6, 500},
       700.2},
      {"truetype symbol map 42",
       simple_font("TrueType", "FontFile2", "", "symbol.ttf"),
       ProgramFormat::TrueType,
       0x42,
       {0, -200.2, 1000, 799.8},
       1000},
      // A name of /Differences found through the post table.
      {"truetype post name",
       simple_font("TrueType", "FontFile2", "/Encoding << /Differences [120 /triangle] >>", "symbol.ttf"),
       ProgramFormat::TrueType,
       120,
       {0, -200.2, 1000, 799.8},
       1000},
      // Nonsymbolic TrueType: WinAnsi 0x80 names Euro, found at U+20AC in
      // the (3,1) map; 0xC1 names Aacute, found at Mac OS roman 0xE7 in the
      // (1,0) map.
      {"truetype unicode map",
       simple_font("TrueType", "FontFile2", "/Encoding /WinAnsiEncoding", "latin.ttf"),
       ProgramFormat::TrueType,
       0x80,
       {50, 0, 550, 700},
       600},
      {"truetype mac map",
       simple_font("TrueType", "FontFile2", "/Encoding /WinAnsiEncoding", "latin.ttf"),
       ProgramFormat::TrueType,
       0xC1,
       {0, 0, 600, 900},
       650},
      // CID-keyed CFF (FontMatrix 0.0005): glyphs are CIDs 100 and 200.
      {"cff cid 100",
       cid_font("CIDFontType0", "FontFile3", "", "cid.cff", "/Subtype /CIDFontType0C"),
       ProgramFormat::Cff,
       100,
       {0, 0, 500, 1000},
       500},
      {"cff cid 200",
       cid_font("CIDFontType0", "FontFile3", "", "cid.cff", "/Subtype /CIDFontType0C"),
       ProgramFormat::Cff,
       200,
       {100, -200, 900, 0},
       1000},
      // CIDToGIDMap stream: CID 5 is glyph 2, CID 6 glyph 1.
      {"truetype cid map",
       cid_font("CIDFontType2", "FontFile2", "/CIDToGIDMap 13 0 R", "symbol.ttf") +
           hex_stream_obj(13, base::ByteVec{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 1}),
       ProgramFormat::TrueType,
       5,
       {0, -200.2, 1000, 799.8},
       1000},
      // Without a map the CID is the glyph index.
      {"truetype cid identity",
       cid_font("CIDFontType2", "FontFile2", "", "symbol.ttf"),
       ProgramFormat::TrueType,
       1,
       {99.6, 0, 599.6, 500},
       700.2},
  };
  for (const Case& c : cases) {
    const auto program = load_program(c.objects);
    ASSERT_TRUE(program) << c.label;
    EXPECT_TRUE(program->embedded()) << c.label << ": " << program->warning();
    EXPECT_FALSE(program->substituted()) << c.label;
    EXPECT_EQ(program->warning(), "") << c.label;
    EXPECT_EQ(program->format(), c.format) << c.label;
    GlyphSource source(program);
    expect_box(source, c.code, c.box, c.label);
    EXPECT_NEAR(source.advance(c.code).value_or(-1), c.advance, kTolerance) << c.label;
  }
}

TEST(GlyphSource, CodesWithoutGlyphsDrawNothing) {
  struct Case {
    const char* label;
    FontObjects objects;
    std::uint32_t code;
  };
  const Case cases[] = {
      // .notdef by the program's own encoding.
      {"pfa unencoded", simple_font("Type1", "FontFile", "", "box.pfa"), 66},
      // A name the program lacks.
      {"pfa unknown name", simple_font("Type1", "FontFile", "/Encoding << /Differences [65 /zzz] >>", "box.pfa"), 65},
      {"truetype unmapped", simple_font("TrueType", "FontFile2", "", "symbol.ttf"), 0x43},
      // WinAnsi 0x41 names A, which neither map of the font holds.
      {"truetype missing name", simple_font("TrueType", "FontFile2", "/Encoding /WinAnsiEncoding", "latin.ttf"), 0x41},
      // Codes of simple fonts are single bytes.
      {"truetype wide code", simple_font("TrueType", "FontFile2", "", "symbol.ttf"), 0x141},
      {"cff missing cid", cid_font("CIDFontType0", "FontFile3", "", "cid.cff"), 150},
      {"cff cid 0", cid_font("CIDFontType0", "FontFile3", "", "cid.cff"), 0},
      // A CIDToGIDMap sending the CID to glyph 0, and past its end.
      {"cid map to 0",
       cid_font("CIDFontType2", "FontFile2", "/CIDToGIDMap 13 0 R", "symbol.ttf") +
           hex_stream_obj(13, base::ByteVec{0, 0, 0, 1, 0, 0}),
       2},
      {"cid map past end",
       cid_font("CIDFontType2", "FontFile2", "/CIDToGIDMap 13 0 R", "symbol.ttf") +
           hex_stream_obj(13, base::ByteVec{0, 0, 0, 1}),
       7},
  };
  struct Counter : OutlineSink {
    int calls = 0;
    void move_to(double, double) override { ++calls; }
    void line_to(double, double) override { ++calls; }
    void quad_to(double, double, double, double) override { ++calls; }
    void cubic_to(double, double, double, double, double, double) override { ++calls; }
    void close() override { ++calls; }
  };
  for (const Case& c : cases) {
    const auto program = load_program(c.objects);
    ASSERT_TRUE(program) << c.label;
    GlyphSource source(program);
    Counter counter;
    EXPECT_FALSE(source.draw(c.code, counter)) << c.label;
    EXPECT_EQ(counter.calls, 0) << c.label;
    EXPECT_EQ(source.outline(c.code), nullptr) << c.label;
    EXPECT_EQ(source.advance(c.code), std::nullopt) << c.label;
  }
}

TEST(GlyphSource, OutlinesAreKeptPerGlyphAndReplayedExactly) {
  // Codes 65 and 97 both name bar.
  const auto program =
      load_program(simple_font("Type1", "FontFile", "/Encoding << /Differences [65 /bar 97 /bar] >>", "box.pfa"));
  GlyphSource source(program);
  const auto first = source.outline(65);
  ASSERT_TRUE(first);
  EXPECT_EQ(source.outline(97), first);
  EXPECT_EQ(source.glyph(65), source.glyph(97));

  struct Recorder : OutlineSink {
    std::vector<double> values;
    void move_to(double x, double y) override { values.insert(values.end(), {-1, x, y}); }
    void line_to(double x, double y) override { values.insert(values.end(), {-2, x, y}); }
    void quad_to(double, double, double, double) override { values.push_back(-3); }
    void cubic_to(double, double, double, double, double, double) override { values.push_back(-4); }
    void close() override { values.push_back(-5); }
  };
  Recorder recorder;
  ASSERT_TRUE(source.draw(65, recorder));
  // bar: a rectangle 100..200 x -200..800, drawn counter-clockwise from
  // its lower left corner back to it, then closed.
  const std::vector<double> expected = {-1, 100, -200, -2, 200, -200, -2, 200, 800, -2, 100, 800, -2, 100, -200, -5};
  ASSERT_EQ(recorder.values.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_NEAR(recorder.values[i], expected[i], kTolerance) << i;
  }
}

}  // namespace
}  // namespace vl::fonts
