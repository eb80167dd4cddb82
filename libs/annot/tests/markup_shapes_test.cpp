// Text markup, redaction marks, rectangles, ovals, carets and ink: the
// content each writes.
#include <gtest/gtest.h>

#include <string>

#include "test_support.hpp"

namespace vl::annot {
namespace {

using test::appearance_content;

std::size_t count(const std::string& text, const std::string& piece) {
  std::size_t n = 0;
  for (std::size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + piece.size())) ++n;
  return n;
}

TEST(TextMarkup, UnderlineAndStrikeOutPositionAndWidth) {
  const struct {
    const char* dict;
    const char* content;
  } rows[] = {
      // h = 10: width 0.7, at 0.08 of the height above the baseline.
      {"<< /Subtype /Underline /Rect [0 0 100 20] /C [0 0 1] /QuadPoints [0 20 100 20 0 10 100 10] >>",
       "0 0 1 RG\n0.7 w\n0 10.8 m 100 10.8 l S\n"},
      // Strike-out at 0.42 of the height.
      {"<< /Subtype /StrikeOut /Rect [0 0 100 20] /C [1 0 0] /QuadPoints [0 20 100 20 0 10 100 10] >>",
       "1 0 0 RG\n0.7 w\n0 14.2 m 100 14.2 l S\n"},
      // 2 high: 0.14 is raised to 0.5.
      {"<< /Subtype /Underline /Rect [0 0 100 20] /C [0 0 1] /QuadPoints [0 2 100 2 0 0 100 0] >>",
       "0 0 1 RG\n0.5 w\n0 0.16 m 100 0.16 l S\n"},
      // 60 high: 4.2 is lowered to 3.
      {"<< /Subtype /Underline /Rect [0 0 100 60] /C [0 0 1] /QuadPoints [0 60 100 60 0 0 100 0] >>",
       "0 0 1 RG\n3 w\n0 4.8 m 100 4.8 l S\n"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.dict);
    EXPECT_EQ(appearance_content(row.dict), row.content);
  }
}

TEST(TextMarkup, HighlightFillsEachQuadrilateral) {
  const std::optional<std::string> c = appearance_content(
      "<< /Subtype /Highlight /Rect [0 0 100 40] /C [1 1 0] "
      "/QuadPoints [0 40 100 40 0 30 100 30 0 20 50 20 0 10 50 10] >>");
  ASSERT_TRUE(c.has_value());
  EXPECT_EQ(*c,
            "/GS0 gs\n"
            "1 1 0 rg\n0 40 m 100 40 l 100 30 l 0 30 l h f\n"
            "1 1 0 rg\n0 20 m 50 20 l 50 10 l 0 10 l h f\n");
}

TEST(TextMarkup, SquigglyZigzag) {
  // Baseline 10 long, height 4: period 1.5, 7 steps, 8 points; even points
  // raised by 2 × 0.75.
  const std::optional<std::string> c =
      appearance_content("<< /Subtype /Squiggly /Rect [0 0 10 4] /C [0 1 0] /QuadPoints [0 4 10 4 0 0 10 0] >>");
  ASSERT_TRUE(c.has_value());
  EXPECT_TRUE(c->starts_with("0 1 0 RG\n0.5 w 1 j\n0 1.5 m\n1.429 0 l\n2.857 1.5 l\n")) << *c;
  EXPECT_EQ(count(*c, " m\n"), 1u);
  EXPECT_EQ(count(*c, " l\n"), 7u);
  EXPECT_TRUE(c->ends_with("10 0 l\nS\n")) << *c;
  // A baseline of length 0: one step, two points.
  const std::optional<std::string> dot =
      appearance_content("<< /Subtype /Squiggly /Rect [0 0 10 4] /C [0 1 0] /QuadPoints [0 4 0 4 0 0 0 0] >>");
  ASSERT_TRUE(dot.has_value());
  EXPECT_EQ(*dot, "0 1 0 RG\n0.5 w 1 j\n0 1.5 m\n0 0 l\nS\n");
}

TEST(TextMarkup, QuadPointsAndColourRequired) {
  const char* rows[] = {
      "<< /Subtype /Highlight /Rect [0 0 9 9] /C [1 1 0] >>",                                          // no QuadPoints
      "<< /Subtype /Highlight /Rect [0 0 9 9] /C [1 1 0] /QuadPoints [] >>",                           // empty
      "<< /Subtype /Highlight /Rect [0 0 9 9] /C [1 1 0] /QuadPoints [0 1 2 3 4 5 6 7 8 9 10 11] >>",  // 12
      "<< /Subtype /Underline /Rect [0 0 9 9] /QuadPoints [0 1 2 3 4 5 6 7] >>",                       // no colour
      "<< /Subtype /Redact /Rect [0 0 9 9] >>",                                                        // redaction too
  };
  for (const char* row : rows) {
    SCOPED_TRACE(row);
    EXPECT_EQ(appearance_content(row), std::nullopt);
  }
}

TEST(TextMarkup, SquigglyOutputIsBoundedForHostileQuadrilaterals) {
  // One quadrilateral a million points long and thin: capped at 10,000 steps.
  const std::optional<std::string> one = appearance_content(
      "<< /Subtype /Squiggly /Rect [0 0 10 4] /C [0 1 0] /QuadPoints [0 1 1000000 1 0 0 1000000 0] >>");
  ASSERT_TRUE(one.has_value());
  EXPECT_EQ(count(*one, " l\n"), 10000u);
  // Thirty of them pass the appearance's budget: no appearance rather than
  // 300,000 segments.
  std::string quads;
  for (int i = 0; i < 30; ++i) quads += "0 1 1000000 1 0 0 1000000 0 ";
  EXPECT_EQ(appearance_content("<< /Subtype /Squiggly /Rect [0 0 10 4] /C [0 1 0] /QuadPoints [" + quads + "] >>"),
            std::nullopt);
}

TEST(Redact, OutlinedOneWideInDefaultRed) {
  EXPECT_EQ(appearance_content(
                "<< /Subtype /Redact /Rect [0 0 100 20] /Border [0 0 5] /QuadPoints [0 20 100 20 0 10 100 10] >>"),
            "0.89 0.13 0.13 RG\n1 w\n0 20 m 100 20 l 100 10 l 0 10 l h S\n");
}

TEST(Shapes, FillStrokeAndPaintOperator) {
  const struct {
    const char* dict;
    const char* content;
  } rows[] = {
      // Interior only: fill.
      {"<< /Subtype /Square /Rect [0 0 10 10] /IC [0 1 0] >>", "0 1 0 rg\n0.5 0.5 9 9 re\nf\n"},
      // Both, width 0: fill only, the width still written.
      {"<< /Subtype /Square /Rect [0 0 10 10] /IC [0 1 0] /C [1 0 0] /BS << /W 0 >> >>",
       "0 1 0 rg\n1 0 0 RG\n0 w\n0 0 10 10 re\nf\n"},
      // Both with a dashed border.
      {"<< /Subtype /Square /Rect [0 0 10 10] /IC [0 1 0] /C [1 0 0] /BS << /W 2 /S /D /D [2 1] >> >>",
       "0 1 0 rg\n1 0 0 RG\n2 w\n[2 1] 0 d\n1 1 8 8 re\nB\n"},
      // Neither colour: an empty drawing.
      {"<< /Subtype /Square /Rect [0 0 10 10] >>", ""},
      // An oval inset by half the border, stroked.
      {"<< /Subtype /Circle /Rect [0 0 20 10] /C [0 0 1] /Border [0 0 4] >>",
       "0 0 1 RG\n4 w\n18 5 m\n18 6.657 14.418 8 10 8 c\n5.582 8 2 6.657 2 5 c\n2 3.343 5.582 2 10 2 c\n"
       "14.418 2 18 3.343 18 5 c\nh\nS\n"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.dict);
    EXPECT_EQ(appearance_content(row.dict), row.content);
  }
  // Translucent with neither colour: only the graphics state.
  EXPECT_EQ(appearance_content("<< /Subtype /Circle /Rect [0 0 10 10] /CA 0.5 >>"), "/GS0 gs\n");
}

TEST(Caret, FilledWithConcaveSides) {
  EXPECT_EQ(appearance_content("<< /Subtype /Caret /Rect [0 0 10 20] >>"),
            "0 0.47 0.84 rg\n0 0 m 4 4 5 15 5 20 c 5 15 6 4 10 0 c h f\n");
}

TEST(Ink, StrokesByPointCount) {
  EXPECT_EQ(appearance_content("<< /Subtype /Ink /Rect [0 0 20 20] /C [0 0 1] /BS << /W 2 >> "
                               "/InkList [[5 5] [1 1 9 9] [0 0 6 6 12 0] [] [3]] >>"),
            "0 0 1 RG\n2 w 1 J 1 j\n"
            "5 5 m\n5.01 5 l\nS\n"                          // one point: a dot
            "1 1 m\n9 9 l\nS\n"                             // two: a line
            "0 0 m\n1 1 4 6 6 6 c\n8 6 11 1 12 0 c\nS\n");  // three: a smooth curve
  const char* none[] = {
      "<< /Subtype /Ink /Rect [0 0 20 20] /InkList [[1 1 2 2]] >>",           // no colour
      "<< /Subtype /Ink /Rect [0 0 20 20] /C [0 0 1] >>",                     // no InkList
      "<< /Subtype /Ink /Rect [0 0 20 20] /C [0 0 1] /InkList [[1 1] 5] >>",  // a stroke not an array
      "<< /Subtype /Ink /Rect [0 0 20 20] /C [0 0 1] /InkList [[1 /X]] >>",   // not all numbers
  };
  for (const char* row : none) {
    SCOPED_TRACE(row);
    EXPECT_EQ(appearance_content(row), std::nullopt);
  }
}

}  // namespace
}  // namespace vl::annot
