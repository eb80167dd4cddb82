// The text of pages built in code, through the interpreter and the glyph
// capture.
#include "render/text/extract_page_text.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "fonts/parsed_font.hpp"
#include "testkit/corpus.hpp"
#include "testkit/hex.hpp"
#include "testkit/pdf_builder.hpp"
#include "testkit/peer_tool.hpp"
#include "testkit/scratch_dir.hpp"

namespace vl::render::text {
namespace {

using testkit::PdfBuilder;

constexpr std::string_view kFonts =
    "/Font << /F1 << /Type /Font /Subtype /Type1 /BaseFont /Helvetica >> "
    "/Z << /Type /Font /Subtype /Type1 /BaseFont /Helvetica /FirstChar 65 /LastChar 65 /Widths [0] >> >>";

std::string page_with(std::string_view resources = kFonts) {
  return "/MediaBox [0 0 200 200] /Resources << " + std::string(resources) + " >>";
}

// A Type3 font whose code 97 draws a square glyph named name, half an em
// wide; extra holds further entries (widths).
std::string type3_font(PdfBuilder& builder, const std::string& name, const std::string& matrix,
                       const std::string& extra = "") {
  const auto square = builder.add_stream("<< >>", "0 0 d0 0 0 0.5 0.5 re f");
  return "<< /Type /Font /Subtype /Type3 /FontBBox [0 0 1 1] /FontMatrix [" + matrix + "] /CharProcs << /" + name +
         " " + std::to_string(square.number) + " 0 R >> /Encoding << /Differences [97 /" + name + "] >> " + extra +
         " >>";
}

std::optional<PageText> extract(const interp::Document& document, std::size_t page = 0) {
  interp::Cache cache;
  return extract_page_text(document, page, interp::Settings{}, cache);
}

std::string page_text(std::string_view content, std::string_view extra = page_with()) {
  PdfBuilder builder;
  builder.add_page(content, extra);
  const auto text = extract(*builder.document());
  return text ? text->text() : "<none>";
}

TEST(ExtractPageText, Cases) {
  struct Case {
    const char* what;
    const char* content;
    const char* expected;
  };
  const Case cases[] = {
      {"one line", "BT /F1 12 Tf 20 150 Td (Hello World) Tj ET", "Hello World"},
      {"two lines", "BT /F1 12 Tf 20 150 Td (First line) Tj 0 -14 Td (Second line) Tj ET", "First line\nSecond line"},
      {"words placed apart get a word space", "BT /F1 12 Tf 20 150 Td (one) Tj 30 0 Td (two) Tj ET", "one two"},
      {"invisible text is extracted, clip-only text is not, fill and stroke once",
       "BT /F1 12 Tf 20 150 Td 3 Tr (Inv) Tj 0 -14 Td 7 Tr (Clip) Tj 0 -14 Td 2 Tr (Both) Tj ET", "Inv\nBoth"},
      {"turned a quarter: reads down the page", "BT /F1 12 Tf 0 -1 1 0 100 180 Tm (Down) Tj ET", "Down"},
      {"a glyph over 10000 points tall is dropped", "BT /F1 20000 Tf 0 0 Td (A) Tj ET", ""},
      {"an image without text", "q 100 0 0 100 0 0 cm BI /W 1 /H 1 /CS /G /BPC 8 ID \x80 EI Q", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(page_text(c.content), c.expected) << c.what;
}

// Words of a text, split at white space.
std::vector<std::string> words_of(std::string_view text) {
  std::vector<std::string> out;
  std::string word;
  for (const char c : text) {
    if (c == ' ' || c == '\n' || c == '\f' || c == '\t') {
      if (!word.empty()) out.push_back(std::move(word));
      word.clear();
    } else {
      word += c;
    }
  }
  if (!word.empty()) out.push_back(word);
  return out;
}

// The words pdftotext -raw reads on a page of a file; none when it is not
// installed.
std::optional<std::vector<std::string>> raw_peer_words(const std::filesystem::path& pdf, std::size_t page) {
  if (!testkit::tool_available("pdftotext")) return std::nullopt;
  const std::string n = std::to_string(page);
  const auto peer =
      testkit::run_tool({"pdftotext", "-q", "-raw", "-enc", "UTF-8", "-f", n, "-l", n, pdf.string(), "-"});
  EXPECT_TRUE(peer.exited_with(0)) << peer.describe();
  return words_of(peer.out);
}

// Words stay whole where a run of glyphs ends in a space and the next run
// is drawn from where that space begins, a comb field's letters, one a
// cell, are words of their own whether or not a label shares their line,
// and a Japanese line parts where a formula sits in it; pdftotext -raw
// reads the same words.
TEST(ExtractPageText, WordsStayWholeWhereRunsRestartAndPartWhereLettersStandApart) {
  // Helvetica's widths: A, S 667 and U, R 722 units, so "ASSUR" is 41.34
  // points at 12 points; "sécuritésoc" is 60.684 (s, c 500, é, u, o 556, r
  // 333, i 222, t 278); digits are 556. The Japanese font's glyphs are an
  // em wide, its codes UCS-2: "式は" (5F0F 306F) ends at 44 points, and a
  // fraction bar stands in the quarter of an em between it and "となる"
  // (3068 306A 308B).
  const struct {
    const char* what;
    const char* content;
    std::vector<std::string> words;
  } cases[] = {
      {"a run restarting on the space of the one before",
       "BT /W 12 Tf 20 150 Td (ASSUR ) Tj ET BT /W 12 Tf 61.34 150 Td (E) Tj ET",
       {"ASSURE"}},
      {"the same in one text object",
       "BT /W 12 Tf 20 150 Td (s\xe9"
       "curit\xe9soc ) Tj 60.684 0 Td (iale) Tj ET",
       {"s\xc3\xa9"
        "curit\xc3\xa9sociale"}},
      {"comb cells alone on their line",
       "BT /W 12 Tf 26.66 150 Td (1) Tj 20 0 Td (2) Tj 20 0 Td (3) Tj ET",
       {"1", "2", "3"}},
      {"comb cells after a label",
       "BT /W 12 Tf 20 150 Td (No) Tj 26.66 0 Td (1) Tj 20 0 Td (2) Tj 20 0 Td (3) Tj ET",
       {"No", "1", "2", "3"}},
      {"a formula inside a Japanese line",
       "BT /J 12 Tf 20 150 Td <5F0F306F> Tj ET 44.5 154 2 0.6 re f BT /J 12 Tf 47 150 Td <3068306A308B> Tj ET",
       {"\xe5\xbc\x8f\xe3\x81\xaf", "\xe3\x81\xa8\xe3\x81\xaa\xe3\x82\x8b"}},
  };
  // Not embedded: its text comes from the codes alone.
  const std::string japanese =
      "<< /Type /Font /Subtype /Type0 /BaseFont /KozMinPr6N-Regular /Encoding /UniJIS-UCS2-H /DescendantFonts [<< "
      "/Type /Font /Subtype /CIDFontType0 /BaseFont /KozMinPr6N-Regular /CIDSystemInfo << /Registry (Adobe) /Ordering "
      "(Japan1) /Supplement 6 >> /DW 1000 /FontDescriptor << /Type /FontDescriptor /FontName /KozMinPr6N-Regular "
      "/Flags 6 /FontBBox [0 -120 1000 880] /ItalicAngle 0 /Ascent 880 /Descent -120 /CapHeight 700 /StemV 80 >> >>] "
      ">>";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PdfBuilder builder;
    builder.add_page(c.content, page_with("/Font << /W << /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding "
                                          "/WinAnsiEncoding >> /J " +
                                          japanese + " >>"));
    const auto text = extract(*builder.document());
    ASSERT_TRUE(text);
    EXPECT_EQ(words_of(text->text()), c.words) << text->text();
    testkit::ScratchDir dir;
    ASSERT_TRUE(testkit::write_file(dir / "page.pdf", *builder.bytes()));
    if (const auto peer = raw_peer_words(dir / "page.pdf", 1)) {
      EXPECT_EQ(*peer, c.words);
    }
  }
}

// Words of corpus pages read as often as pdftotext -raw reads them on the
// first page: a form's line numbers drawn as "9 " and then "a" over that
// space (each number stands at the line's start and again, drawn whole,
// beside its box), and a chart's axis labels whose points are TeX's math
// italic period, code 58 of its own encoding.
TEST(ExtractPageText, CorpusWordsReadAsPdftotextRawReadsThem) {
  VL_SKIP_WITHOUT_CORPUS();
  struct Word {
    const char* word;
    std::ptrdiff_t times;
  };
  const struct {
    const char* file;
    std::vector<Word> words;
  } cases[] = {
      {"pdfjs__prefilled_f1040.pdf", {{"9a", 2}, {"15a", 2}, {"16a", 2}, {"20a", 2}, {"31a", 3}}},
      {"pdfjs__issue6231_1.pdf", {{"0.2", 3}, {"0.5", 1}, {"0.8", 3}, {"0:8", 0}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const std::filesystem::path pdf = testkit::corpus_dir() / c.file;
    auto bytes = std::make_shared<const base::ReadOnlyBytes>(testkit::read_file(pdf));
    auto document = interp::Document::parse(bytes, std::nullopt);
    ASSERT_TRUE(document.ok());
    const auto text = extract(**document);
    ASSERT_TRUE(text);
    const std::vector<std::string> ours = words_of(text->text());
    const auto peer = raw_peer_words(pdf, 1);
    for (const Word& w : c.words) {
      EXPECT_EQ(std::count(ours.begin(), ours.end(), w.word), w.times) << w.word;
      if (peer) {
        EXPECT_EQ(std::count(peer->begin(), peer->end(), w.word), w.times) << w.word;
      }
    }
  }
}
// Two columns drawn row by row, across the gutter, the right column starting
// a little higher: read down the left column, then down the right one.
TEST(ExtractPageText, TwoColumnsReadColumnByColumn) {
  std::string content = "BT /F1 10 Tf ";
  for (int row = 0; row < 6; ++row) {
    const int y = 180 - 12 * row;
    content += "1 0 0 1 10 " + std::to_string(y) + " Tm (left " + std::to_string(row) + ") Tj ";
    content += "1 0 0 1 110 " + std::to_string(y + 4) + " Tm (right " + std::to_string(row) + ") Tj ";
  }
  content += "ET";
  EXPECT_EQ(page_text(content),
            "left 0\nleft 1\nleft 2\nleft 3\nleft 4\nleft 5\nright 0\nright 1\nright 2\nright 3\nright 4\nright 5");
}

// Columns of prose, each line "<side> <n> and some words to fill it" (about
// 150 points of 10-point type): read column by column however the page
// draws them and wherever their paragraphs break.
TEST(ExtractPageText, ProseColumnsReadColumnByColumn) {
  const auto show = [](const std::string& side, int n, int x, int y) {
    return "1 0 0 1 " + std::to_string(x) + " " + std::to_string(y) + " Tm (" + side + " " + std::to_string(n) +
           " and some words to fill it) Tj ";
  };
  const auto lines = [](const std::string& side, int from, int to) {
    std::string out;
    for (int n = from; n < to; ++n)
      out += (out.empty() ? "" : "\n") + side + " " + std::to_string(n) + " and some words to fill it";
    return out;
  };
  struct Case {
    const char* what;
    std::string content;
    std::string expected;
  };
  std::vector<Case> cases;
  {
    // Row by row across a gutter of two ems, so that a line could run on
    // into the other column.
    std::string content;
    for (int n = 0; n < 4; ++n) content += show("left", n, 20, 380 - 12 * n) + show("right", n, 190, 380 - 12 * n);
    cases.push_back({"drawn across the gutter", content, lines("left", 0, 4) + "\n" + lines("right", 0, 4)});
  }
  {
    // The left column's second paragraph runs far below the right column,
    // which is drawn first and bottom up.
    std::string content;
    for (int n = 4; n >= 0; --n) content += show("right", n, 190, 380 - 12 * n);
    for (int n = 0; n < 3; ++n) content += show("left", n, 20, 380 - 12 * n);
    for (int n = 3; n < 14; ++n) content += show("left", n, 20, 330 - 12 * (n - 3));
    cases.push_back({"paragraphs of their own heights", content, lines("left", 0, 14) + "\n" + lines("right", 0, 5)});
  }
  for (const Case& c : cases) {
    EXPECT_EQ(page_text("BT /F1 10 Tf " + c.content + "ET",
                        "/MediaBox [0 0 400 400] /Resources << " + std::string(kFonts) + " >>"),
              c.expected)
        << c.what;
  }
}

TEST(ExtractPageText, BoxesAreInPageSpaceFromTheTopLeft) {
  PdfBuilder builder;
  builder.add_page("BT /F1 10 Tf 20 150 Td (A) Tj ET", page_with());
  const auto text = extract(*builder.document());
  ASSERT_TRUE(text);
  ASSERT_EQ(text->size(), 1u);
  const TextGlyph& a = text->glyphs()[0];
  // Baseline at 50 from the top; nominal box 2 below to 8 above; A is
  // 667 units wide.
  EXPECT_FLOAT_EQ(a.bbox.x0, 20);
  EXPECT_NEAR(a.bbox.x1, 26.67, 0.01);
  EXPECT_FLOAT_EQ(a.bbox.y0, 42);
  EXPECT_FLOAT_EQ(a.bbox.y1, 52);
  EXPECT_EQ(a.quad[0], (Point{20, 52}));  // start of the glyph, at the descent
  EXPECT_EQ(a.direction, (Point{1, 0}));
}

// Text reads no outline to measure it: half an em.
TEST(ExtractPageText, GlyphWithoutWidthIsHalfAnEmWide) {
  PdfBuilder builder;
  builder.add_page("BT /Z 10 Tf 20 150 Td (A) Tj ET", page_with());
  const auto text = extract(*builder.document());
  ASSERT_TRUE(text);
  ASSERT_EQ(text->size(), 1u);
  EXPECT_FLOAT_EQ(text->glyphs()[0].bbox.x1 - text->glyphs()[0].bbox.x0, 5);
}

// Text reads no font program: a font that states the widths of the codes
// shown is measured by them, and a code beyond /Widths takes the advance of
// the substitute's glyph from its built-in metrics; no substitute is
// loaded, so none is reported.
TEST(ExtractPageText, FontProgramIsNeverReadForText) {
  const std::string fonts =
      "/Font << /A << /Type /Font /Subtype /TrueType /BaseFont /Arial,Bold /FirstChar 65 /LastChar 66 "
      "/Widths [700 700] >> >>";
  struct Case {
    const char* what;
    const char* shown;
    float last_width;
  };
  const Case cases[] = {
      {"stated widths only", "(AB)", 7},
      {"C beyond /Widths: Nimbus Sans Bold's 722 units", "(AC)", 7.22f},
  };
  for (const Case& c : cases) {
    PdfBuilder builder;
    builder.add_page("BT /A 10 Tf 20 150 Td " + std::string(c.shown) + " Tj ET", page_with(fonts));
    std::size_t substitutions = 0;
    interp::Settings settings;
    settings.warnings = [&](const interp::Warning& warning) {
      if (warning.kind == interp::Warning::Kind::FontSubstituted) ++substitutions;
    };
    interp::Cache cache;
    const std::uint64_t parsed = fonts::ParsedFont::parse_count();
    const auto text = extract_page_text(*builder.document(), 0, settings, cache);
    EXPECT_EQ(fonts::ParsedFont::parse_count(), parsed) << c.what;
    ASSERT_TRUE(text) << c.what;
    ASSERT_EQ(text->size(), 2u) << c.what;
    EXPECT_EQ(substitutions, 0u) << c.what;
    const TextGlyph& last = text->glyphs()[1];
    EXPECT_NEAR(last.bbox.x1 - last.bbox.x0, c.last_width, 0.01) << c.what;
  }
}

TEST(ExtractPageText, Type3GlyphWithoutWidthIs600UnitsWide) {
  PdfBuilder builder;
  builder.add_page("BT /T3 10 Tf 20 20 Td (a) Tj ET",
                   page_with("/Font << /T3 " + type3_font(builder, "a", "0.001 0 0 0.001 0 0") + " >>"));
  const auto text = extract(*builder.document());
  ASSERT_TRUE(text);
  ASSERT_EQ(text->text(), "a");
  EXPECT_FLOAT_EQ(text->glyphs()[0].bbox.x1 - text->glyphs()[0].bbox.x0, 6);
}

// A Type3 font whose glyph space is text space: its nominal box is still one
// em tall, not a thousand, and its text is kept.
TEST(ExtractPageText, Type3GlyphBoxFollowsTheFontMatrix) {
  PdfBuilder builder;
  builder.add_page("BT /T3 14 Tf 20 20 Td (aa) Tj ET", page_with("/Font << /T3 " +
                                                                 type3_font(builder, "a", "1 0 0 1 0 0",
                                                                            "/FirstChar 97 /LastChar 97 "
                                                                            "/Widths [0.5]") +
                                                                 " >>"));
  const auto text = extract(*builder.document());
  ASSERT_TRUE(text);
  ASSERT_EQ(text->text(), "aa");
  const Rect& box = text->glyphs()[0].bbox;
  EXPECT_FLOAT_EQ(box.x1 - box.x0, 7);   // 0.5 em at 14 points
  EXPECT_FLOAT_EQ(box.y1 - box.y0, 14);  // one em
}

// A Type3 glyph is as tall as the box its program declares (d1), else as
// the font's /FontBBox, through the font matrix and the text matrix, flips
// included; not one em of whatever the font matrix makes an em.
TEST(ExtractPageText, Type3GlyphsAreAsTallAsTheirBoxes) {
  struct Case {
    const char* what;
    const char* matrix;
    const char* bbox;
    const char* program;
    const char* show;
    float height;
  };
  const Case cases[] = {
      {"flipped font matrix under a flipped text matrix", "1 0 0 -1 0 0", "0 0 0 0", "40 0 0 -10 40 50 d1",
       "/T3 1 Tf 0.15 0 0 -0.15 20 100 Tm", 9},
      {"flipped font matrix, upright text", "1 0 0 -1 0 0", "0 0 0 0", "40 0 0 -10 40 50 d1",
       "/T3 1 Tf 0.15 0 0 0.15 20 100 Tm", 9},
      {"thousand units an em", "0.001 0 0 0.001 0 0", "0 0 0 0", "500 0 0 -200 500 700 d1", "/T3 10 Tf 20 100 Td", 9},
      {"no d1 box: the font box", "0.001 0 0 0.001 0 0", "0 -100 500 800", "500 0 d0", "/T3 10 Tf 20 100 Td", 9},
      {"an empty d1 box: the font box", "0.001 0 0 0.001 0 0", "0 -100 500 1100", "500 0 0 0 0 0 d1",
       "/T3 10 Tf 20 100 Td", 12},
      {"neither: one em", "0.001 0 0 0.001 0 0", "0 0 0 0", "500 0 d0", "/T3 10 Tf 20 100 Td", 10},
      {"a d1 box inside the font box: as high and low as the font box", "0.001 0 0 0.001 0 0", "0 -200 500 800",
       "500 0 0 -150 100 100 d1", "/T3 10 Tf 20 100 Td", 10},
  };
  for (const Case& c : cases) {
    PdfBuilder builder;
    const auto glyph = builder.add_stream("<< >>", std::string(c.program) + " 0 0 10 10 re f");
    const std::string font = "<< /Type /Font /Subtype /Type3 /FontBBox [" + std::string(c.bbox) + "] /FontMatrix [" +
                             c.matrix + "] /CharProcs << /a " + std::to_string(glyph.number) +
                             " 0 R >> /Encoding << /Differences [97 /a] >> /FirstChar 97 /LastChar 97 /Widths [40] >>";
    builder.add_page("BT " + std::string(c.show) + " (a) Tj ET", page_with("/Font << /T3 " + font + " >>"));
    const auto text = extract(*builder.document());
    ASSERT_TRUE(text) << c.what;
    ASSERT_EQ(text->text(), "a") << c.what;
    const Rect& box = text->glyphs()[0].bbox;
    EXPECT_NEAR(box.y1 - box.y0, c.height, 0.01) << c.what;
  }
}

// A Type3 font's punctuation, boxed low and small by its d1 boxes, stays on
// the line of its letters.
TEST(ExtractPageText, Type3PunctuationStaysOnItsLine) {
  PdfBuilder builder;
  const auto letter = builder.add_stream("<< >>", "500 0 0 0 450 500 d1 0 0 450 500 re f");
  const auto comma = builder.add_stream("<< >>", "250 0 50 -150 150 100 d1 50 -150 100 250 re f");
  std::string widths = "250";
  for (int code = 45; code < 97; ++code) widths += " 0";
  const std::string font =
      "<< /Type /Font /Subtype /Type3 /FontBBox [0 -200 500 800] /FontMatrix [0.001 0 0 0.001 0 0] /CharProcs << /a " +
      std::to_string(letter.number) + " 0 R /comma " + std::to_string(comma.number) +
      " 0 R >> /Encoding << /Differences [44 /comma 97 /a] >> /FirstChar 44 /LastChar 97 /Widths [" + widths +
      " 500] >>";
  builder.add_page("BT /T3 10 Tf 20 100 Td (aa,) Tj 20 0 Td (aa,) Tj ET", page_with("/Font << /T3 " + font + " >>"));
  const auto text = extract(*builder.document());
  ASSERT_TRUE(text);
  EXPECT_EQ(text->text(), "aa, aa,");
}

TEST(ExtractPageText, AnnotationAppearanceTextFollowsThePageContent) {
  PdfBuilder builder;
  const auto appearance = builder.add_stream(
      "<< /Type /XObject /Subtype /Form /BBox [0 0 100 20] /Resources << /Font << /F1 << /Type /Font "
      "/Subtype /Type1 /BaseFont /Helvetica >> >> >> >>",
      "BT /F1 10 Tf 2 5 Td (Note) Tj ET");
  const auto annotation = builder.add("<< /Type /Annot /Subtype /FreeText /Rect [20 20 120 40] /AP << /N " +
                                      std::to_string(appearance.number) + " 0 R >> >>");
  builder.add_page("BT /F1 12 Tf 20 150 Td (Body) Tj ET",
                   page_with() + " /Annots [" + std::to_string(annotation.number) + " 0 R]");
  const auto text = extract(*builder.document());
  ASSERT_TRUE(text);
  EXPECT_EQ(text->text(), "Body\nNote");
}

TEST(ExtractPageText, MissingPageGivesNoneAndDebugDumpListsGlyphs) {
  PdfBuilder builder;
  // The glyph name g7 says nothing of its Unicode text, and its code is
  // no printable character to stand for it.
  const auto square = builder.add_stream("<< >>", "0 0 d0 0 0 0.5 0.5 re f");
  builder.add_page(
      "BT /F1 10 Tf 20 150 Td (Hi) Tj /T3 10 Tf <01> Tj ET",
      page_with("/Font << /F1 << /Type /Font /Subtype /Type1 /BaseFont /Helvetica >> /T3 << /Type /Font "
                "/Subtype /Type3 /FontBBox [0 0 1 1] /FontMatrix [0.001 0 0 0.001 0 0] /CharProcs << /g7 " +
                std::to_string(square.number) + " 0 R >> /Encoding << /Differences [1 /g7] >> >> >>"));
  const auto document = builder.document();
  EXPECT_FALSE(extract(*document, 1));

  ::setenv("VELLARIN_TEXT_DEBUG", "1", 1);
  ::testing::internal::CaptureStderr();
  const auto text = extract(*document);
  const std::string dump = ::testing::internal::GetCapturedStderr();
  ::unsetenv("VELLARIN_TEXT_DEBUG");
  ASSERT_TRUE(text);
  EXPECT_EQ(text->text(), "Hi");  // the glyph without Unicode is left out
  EXPECT_NE(dump.find("ol \"H\" transform=[1.0, 0.0, 0.0, -1.0, 0.0, 200.0] glyph_transform=[0.01, 0.0, 0.0, 0.01, "
                      "20.0, 150.0]\n"),
            std::string::npos)
      << dump;
  EXPECT_NE(dump.find("NOUNICODE t3 ["), std::string::npos) << dump;

  ::testing::internal::CaptureStderr();
  extract(*document);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");  // switched off again
}

// Two-byte fonts over an embedded CID-keyed CFF program (the font tests'
// fixture): the text of a Japanese, Chinese or Korean line whose font has
// no ToUnicode CMap comes from its collection's CIDs, and a ToUnicode CMap
// of one range over every two-byte code maps them all. pdftotext, when
// present, reads the same text from the same file.
TEST(ExtractPageText, TwoByteFontsWithoutFullToUnicode) {
  struct Case {
    const char* what;
    const char* ordering;
    const char* to_unicode;  // the CMap's bfrange lines, or nothing for none
    const char* shown;       // hex string bytes
    const char* text;
  };
  const Case cases[] = {
      {"Japan1", "Japan1", nullptr, "0CD40E8A07A003700362", "\u65E5\u672C\u8A9E\u3067\u3059"},
      {"GB1", "GB1", nullptr, "11CF0ED3", "\u4E2D\u6587"},
      {"CNS1", "CNS1", nullptr, "029502D6", "\u4E2D\u6587"},
      {"Korea1", "Korea1", nullptr, "0CE004B409AF", "\uD55C\uAD6D\uC5B4"},
      {"one range over every code", "Identity", "<0000> <FFFF> <0000>", "004800690021", "Hi!"},
  };
  const base::ByteVec program =
      testkit::read_file(std::filesystem::path(VL_SOURCE_DIR) / "libs/fonts/tests/data/glyphs/cid.cff");
  ASSERT_FALSE(program.empty());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PdfBuilder builder;
    const auto file =
        builder.add_stream("<< /Subtype /CIDFontType0C /Filter /ASCIIHexDecode >>", testkit::to_hex(program) + ">");
    std::string to_unicode;
    if (c.to_unicode) {
      const auto cmap = builder.add_stream("<< >>",
                                           "/CIDInit /ProcSet findresource begin 12 dict begin begincmap\n"
                                           "1 begincodespacerange <0000> <FFFF> endcodespacerange\n1 beginbfrange\n" +
                                               std::string(c.to_unicode) + "\nendbfrange\nendcmap end end\n");
      to_unicode = " /ToUnicode " + std::to_string(cmap.number) + " 0 R";
    }
    const std::string font =
        "<< /Type /Font /Subtype /Type0 /BaseFont /ABCDEF+Cid /Encoding /Identity-H" + to_unicode +
        " /DescendantFonts [<< /Type /Font /Subtype /CIDFontType0 /BaseFont /ABCDEF+Cid /CIDSystemInfo << "
        "/Registry (Adobe) /Ordering (" +
        c.ordering +
        ") /Supplement 0 >> /DW 1000 /FontDescriptor << /Type "
        "/FontDescriptor /FontName /ABCDEF+Cid /Flags 4 /FontBBox [0 0 1000 1000] /ItalicAngle 0 /Ascent 880 "
        "/Descent -120 /CapHeight 700 /StemV 80 /FontFile3 " +
        std::to_string(file.number) + " 0 R >> >>] >>";
    builder.add_page("BT /C 12 Tf 20 150 Td <" + std::string(c.shown) + "> Tj ET",
                     page_with("/Font << /C " + font + " >>"));
    const auto text = extract(*builder.document());
    ASSERT_TRUE(text);
    EXPECT_EQ(text->text(), c.text);

    if (!testkit::tool_available("pdftotext")) continue;
    testkit::ScratchDir dir;
    ASSERT_TRUE(testkit::write_file(dir / "page.pdf", *builder.bytes()));
    const auto peer = testkit::run_tool({"pdftotext", "-q", (dir / "page.pdf").string(), "-"});
    ASSERT_TRUE(peer.exited_with(0)) << peer.describe();
    std::string peer_text = peer.out;
    while (!peer_text.empty() && (peer_text.back() == '\n' || peer_text.back() == '\f')) peer_text.pop_back();
    EXPECT_EQ(peer_text, c.text);
  }
}

}  // namespace
}  // namespace vl::render::text
