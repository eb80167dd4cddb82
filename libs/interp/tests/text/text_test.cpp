// Shown text as a trace device sees it: glyph origins, sizes, text,
// render modes, vertical writing and Type3 glyph programs.
#include <gtest/gtest.h>

#include "trace_support.hpp"

namespace vl::interp {
namespace {

using test::trace_page;
using testkit::PdfBuilder;

constexpr std::string_view kHelvetica = "/Font << /F1 << /Type /Font /Subtype /Type1 /BaseFont /Helvetica >> >>";

std::string page_with(std::string_view resources) {
  return "/MediaBox [0 0 200 200] /Resources << " + std::string(resources) + " >>";
}

struct TextCase {
  const char* content;
  const char* trace;
};

void PrintTo(const TextCase& c, std::ostream* os) { *os << c.content; }

class ShowsText : public ::testing::TestWithParam<TextCase> {};

TEST_P(ShowsText, AsTraced) {
  PdfBuilder builder;
  builder.add_page(GetParam().content, page_with(kHelvetica));
  const auto traced = trace_page(*builder.document());
  EXPECT_EQ(traced.text, GetParam().trace);
  EXPECT_TRUE(traced.balanced);
}

// Helvetica's A is 667/1000 wide and V 667; the space 278.
INSTANTIATE_TEST_SUITE_P(Operators, ShowsText,
                         ::testing::Values(
                             // Each glyph advances by its width times the size.
                             TextCase{"BT /F1 10 Tf 20 30 Td (AV) Tj ET",
                                      "glyph fill code 65 at 20 170 size 10 text \"A\" rgb(0 0 0 1)\n"
                                      "glyph fill code 86 at 26.67 170 size 10 text \"V\" rgb(0 0 0 1)\n"},
                             // TJ numbers move back by thousandths of the size; Tc adds to every glyph.
                             TextCase{"BT /F1 10 Tf 1 Tc [(A) 1000 (V)] TJ ET",
                                      "glyph fill code 65 at 0 200 size 10 text \"A\" rgb(0 0 0 1)\n"
                                      "glyph fill code 86 at -2.33 200 size 10 text \"V\" rgb(0 0 0 1)\n"},
                             // Tw adds to the single-byte space only; Tz scales the advance.
                             TextCase{"BT /F1 10 Tf 5 Tw 50 Tz ( A) Tj ET",
                                      "glyph fill code 32 at 0 200 size 10 text \" \" rgb(0 0 0 1)\n"
                                      "glyph fill code 65 at 3.89 200 size 10 text \"A\" rgb(0 0 0 1)\n"},
                             // Rise lifts the glyph; TL and T* move down a line.
                             TextCase{"BT /F1 10 Tf 12 TL 3 Ts (A) Tj T* (A) Tj ET",
                                      "glyph fill code 65 at 0 197 size 10 text \"A\" rgb(0 0 0 1)\n"
                                      "glyph fill code 65 at 0 209 size 10 text \"A\" rgb(0 0 0 1)\n"},
                             // Invisible text is reported; fill-and-stroke is reported twice.
                             TextCase{"BT /F1 10 Tf 3 Tr (A) Tj 2 Tr 1 0 0 RG (A) Tj ET",
                                      "glyph invisible code 65 at 0 200 size 10 text \"A\" rgb(0 0 0 1)\n"
                                      "glyph fill code 65 at 6.67 200 size 10 text \"A\" rgb(0 0 0 1)\n"
                                      "glyph stroke code 65 at 6.67 200 size 10 text \"A\" rgb(1 0 0 1)\n"},
                             // Tm sets the matrix: size 2 × 10 and a mirrored y axis.
                             TextCase{"BT /F1 10 Tf 2 0 0 -2 50 50 Tm (A) Tj ET",
                                      "glyph fill code 65 at 50 150 size 20 text \"A\" rgb(0 0 0 1)\n"}));

TEST(Text, ClipModeClipsLaterPainting) {
  PdfBuilder builder;
  builder.add_page("q BT /F1 100 Tf 7 Tr 0 0 Td (A) Tj ET 0 0 200 200 re f Q", page_with(kHelvetica));
  const auto traced = trace_page(*builder.document());
  // A clip of the glyph's outline (not empty), the fill, and the pop at Q.
  EXPECT_EQ(traced.text.rfind("clip nonzero M ", 0), 0u) << traced.text;
  EXPECT_NE(traced.text.find("\nfill nonzero rgb(0 0 0 1) M 0 200 L 200 200"), std::string::npos) << traced.text;
  EXPECT_TRUE(traced.text.ends_with("popclip\n"));
}

// Identity-V writes down the page: each glyph moves by the vertical
// advance (default 1000), its origin placed half a width to the left and
// 880 units below the pen (device y grows downwards).
TEST(Text, VerticalWritingMovesDown) {
  PdfBuilder builder;
  builder.add_page("BT /F1 10 Tf 100 100 Td <00410042> Tj ET",
                   page_with("/Font << /F1 << /Type /Font /Subtype /Type0 /BaseFont /Foo /Encoding /Identity-V "
                             "/DescendantFonts [<< /Type /Font /Subtype /CIDFontType2 /BaseFont /Foo /DW 1000 "
                             "/CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >> >>] >> >>"));
  const auto traced = trace_page(*builder.document());
  EXPECT_NE(traced.text.find("code 65 at 95 108.8 size 10"), std::string::npos) << traced.text;
  EXPECT_NE(traced.text.find("code 66 at 95 118.8 size 10"), std::string::npos) << traced.text;
}

// A Type3 glyph runs its program; a d1 glyph paints in the colour it is
// shown with, whatever the program sets. Its name known to no list, the
// glyph's text is its code's character.
TEST(Text, Type3GlyphProgramsRun) {
  PdfBuilder builder;
  const auto square = builder.add_stream("<< >>", "1000 0 0 0 750 750 d1 0 1 0 rg 0 0 750 750 re f");
  builder.add_page("BT 1 0 0 rg /T3 10 Tf 20 20 Td (a) Tj ET",
                   page_with("/Font << /T3 << /Type /Font /Subtype /Type3 /FontBBox [0 0 750 750] "
                             "/FontMatrix [0.001 0 0 0.001 0 0] /CharProcs << /sq " +
                             std::to_string(square.number) +
                             " 0 R >> /Encoding << /Differences [97 /sq] >> /FirstChar 97 /LastChar 97 "
                             "/Widths [1000] >> >>"));
  const auto traced = trace_page(*builder.document());
  EXPECT_EQ(traced.text,
            "glyph fill type3 code 97 at 20 180 size 0.01 text \"a\" rgb(1 0 0 1)\n"
            "  fill nonzero rgb(1 0 0 1) M 20 180 L 27.5 180 L 27.5 172.5 L 20 172.5 Z\n");
}

// Differences whose count starts at the largest integer name no code and
// leave the list's later runs in force.
TEST(Text, Type3DifferencesPastTheLastCodeAreIgnored) {
  PdfBuilder builder;
  const auto square = builder.add_stream("<< >>", "1000 0 0 0 750 750 d1 0 0 750 750 re f");
  builder.add_page("BT /T3 10 Tf 20 20 Td (a) Tj ET",
                   page_with("/Font << /T3 << /Type /Font /Subtype /Type3 /FontBBox [0 0 750 750] "
                             "/FontMatrix [0.001 0 0 0.001 0 0] /CharProcs << /sq " +
                             std::to_string(square.number) +
                             " 0 R >> /Encoding << /Differences [9223372036854775807 /sq /sq 97 /sq] >> >> >>"));
  const auto traced = trace_page(*builder.document());
  EXPECT_NE(traced.text.find("glyph fill type3 code 97 at 20 180"), std::string::npos) << traced.text;
}

// A Type3 glyph whose program shows the same glyph ends at the nesting
// limit.
TEST(Text, Type3GlyphShowingItselfEnds) {
  PdfBuilder builder;
  const auto loop = builder.add_stream("<< >>", "0 0 d0 BT /T3 1 Tf (a) Tj ET");
  builder.add_page("BT /T3 10 Tf (a) Tj ET",
                   page_with("/Font << /T3 << /Type /Font /Subtype /Type3 /FontBBox [0 0 1 1] "
                             "/FontMatrix [0.001 0 0 0.001 0 0] /CharProcs << /a " +
                             std::to_string(loop.number) + " 0 R >> /Encoding << /Differences [97 /a] >> >> >>"));
  Settings settings;
  const auto traced = trace_page(*builder.document(), 0, settings);
  EXPECT_TRUE(traced.balanced);
  bool limited = false;
  for (const Warning& w : traced.warnings) limited = limited || w.kind == Warning::Kind::SafetyLimit;
  EXPECT_TRUE(limited);
}

}  // namespace
}  // namespace vl::interp
