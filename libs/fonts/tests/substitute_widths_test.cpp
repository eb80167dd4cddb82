// The stand-in's metrics against its program: every code of an unembedded
// simple font gets the advance FreeType reads from the stand-in's face, and
// reading them parses no face.
#include "fonts/substitute_widths.hpp"

#include <gtest/gtest.h>

#include <string>

#include "cos/names.hpp"
#include "fonts/font_program.hpp"
#include "fonts/glyph_source.hpp"
#include "pdf_font_test_support.hpp"
#include "testkit/corpus.hpp"

namespace vl::fonts {
namespace {

using test::FontFixture;

// Advances agree as FreeType's 16.16 values agree with the metrics' integers.
constexpr double kTolerance = 0.01;

// Every code: the metrics' advance against the program's, both or neither.
void expect_program_widths(const cos::Document& document, const cos::Dictionary& dict, const std::string& label) {
  const PdfFont pdf_font = PdfFont::load(document, dict);
  const std::uint64_t parsed = ParsedFont::parse_count();
  const std::optional<SubstituteWidths> widths = SubstituteWidths::read(document, dict, pdf_font);
  EXPECT_EQ(ParsedFont::parse_count(), parsed) << label;
  ASSERT_TRUE(widths) << label;
  GlyphSource source(FontProgram::load(document, dict));
  int answered = 0;
  for (std::uint32_t code = 0; code < 256; ++code) {
    const std::optional<double> program = source.advance(code);
    const std::optional<double> metrics = widths->advance(code);
    ASSERT_EQ(program.has_value(), metrics.has_value()) << label << " code " << code;
    if (!program) continue;
    EXPECT_NEAR(*metrics, *program, kTolerance) << label << " code " << code;
    ++answered;
  }
  EXPECT_GT(answered, 0) << label;
}

TEST(SubstituteWidths, AgreeWithTheStandInsProgram) {
  const char* const fonts[] = {
      "<< /Subtype /Type1 /BaseFont /Helvetica >>",
      "<< /Subtype /Type1 /BaseFont /Helvetica-BoldOblique /Encoding /WinAnsiEncoding >>",
      "<< /Subtype /Type1 /BaseFont /Times-Roman /Encoding /MacRomanEncoding >>",
      "<< /Subtype /Type1 /BaseFont /Times-BoldItalic /Encoding /WinAnsiEncoding >>",
      "<< /Subtype /Type1 /BaseFont /Courier /Encoding /WinAnsiEncoding >>",
      // The symbol faces keep their built-in encoding.
      "<< /Subtype /Type1 /BaseFont /Symbol >>",
      "<< /Subtype /Type1 /BaseFont /ZapfDingbats >>",
      // Names the faces lack, names by their character, names over the
      // built-in encoding, and a code that names no glyph.
      "<< /Subtype /Type1 /BaseFont /Helvetica /Encoding << /Differences [65 /uni00E9 /nosuchglyph /Euro /.notdef "
      "/afii10017 97 /Omega /u1E9E] >> >>",
      "<< /Subtype /Type1 /BaseFont /Symbol /Encoding << /Differences [65 /alpha /A /space] >> >>",
      // Other families by name and by flags; a bold style by weight.
      "<< /Subtype /TrueType /BaseFont /ArialNarrow /FirstChar 65 /Widths [600] >>",
      "<< /Subtype /TrueType /BaseFont /BookAntiqua,Italic /Encoding /WinAnsiEncoding >>",
      "<< /Subtype /Type1 /BaseFont /Unknown /FontDescriptor 10 0 R >>",
  };
  for (const char* font : fonts) {
    const FontFixture fixture(font, test::obj(10, "<< /Type /FontDescriptor /Flags 34 /FontWeight 700 >>"));
    ASSERT_TRUE(fixture.document);
    expect_program_widths(*fixture.document, fixture.dictionary(), font);
  }
}

TEST(SubstituteWidths, DefaultFontAgreesWithTheDefaultProgram) {
  const std::optional<SubstituteWidths> widths = SubstituteWidths::of_default_font();
  ASSERT_TRUE(widths);
  GlyphSource source(FontProgram::default_program());
  for (std::uint32_t code = 0; code < 256; ++code) {
    const std::optional<double> program = source.advance(code);
    ASSERT_EQ(program.has_value(), widths->advance(code).has_value()) << code;
    if (program) {
      EXPECT_NEAR(*widths->advance(code), *program, kTolerance) << code;
    }
  }
}

TEST(SubstituteWidths, NoneWhereAProgramDecides) {
  const char* const fonts[] = {
      "<< /Subtype /Type3 /FontMatrix [0.001 0 0 0.001 0 0] /CharProcs << >> >>",
      "<< /Subtype /Type0 /BaseFont /Ryumin /Encoding /Identity-H /DescendantFonts [] >>",
      // An embedded program, even an unreadable one.
      "<< /Subtype /Type1 /BaseFont /Helvetica /FontDescriptor 10 0 R >>",
  };
  for (const char* font : fonts) {
    const FontFixture fixture(
        font, test::stream_obj(11, "junk") + test::obj(10, "<< /Type /FontDescriptor /Flags 32 /FontFile 11 0 R >>"));
    ASSERT_TRUE(fixture.document);
    EXPECT_FALSE(SubstituteWidths::read(*fixture.document, fixture.dictionary(), fixture.load())) << font;
  }
}

// Unembedded simple fonts of the corpus, as their documents write them.
TEST(SubstituteWidths, CorpusFontsAgreeWithTheStandInsProgram) {
  VL_SKIP_WITHOUT_CORPUS();
  const char* const files[] = {"qpdf__coalesce.pdf", "pdfjs__js-colors.pdf", "opf__225188.pdf",
                               "opf__calistoMTNoFontsEmbedded.pdf", "pdfjs__calrgb.pdf"};
  int fonts = 0;
  for (const char* name : files) {
    const auto path = testkit::corpus_dir() / name;
    auto doc = cos::Document::load(std::make_shared<const base::ReadOnlyBytes>(testkit::read_file(path)));
    ASSERT_TRUE(doc.ok()) << name;
    for (const std::uint32_t number : doc->object_numbers()) {
      const auto object = doc->object(number);
      const cos::Dictionary* dict = object ? object->as_dict() : nullptr;
      const cos::Object* type = dict ? dict->get(cos::names::kType) : nullptr;
      if (!type || !type->as_name() || base::as_chars(*type->as_name()) != "Font") continue;
      const PdfFont pdf_font = PdfFont::load(*doc, *dict);
      if (!SubstituteWidths::read(*doc, *dict, pdf_font)) continue;
      expect_program_widths(*doc, *dict, std::string(name) + " object " + std::to_string(number));
      ++fonts;
    }
  }
  EXPECT_GE(fonts, 5);
}

}  // namespace
}  // namespace vl::fonts
