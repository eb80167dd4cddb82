#include "render/text/page_text.hpp"

#include <gtest/gtest.h>

#include "text_test_support.hpp"

namespace vl::render::text {
namespace {

using test::glyph;
using test::page_of;

TEST(PageText, TextJoinsLinesWithLineFeedsAndWordsWithSpaces) {
  const PageText page = page_of({{"ab", "cd"}, {"ef"}});
  struct Case {
    std::size_t start, end;
    std::string expected;
  };
  const Case cases[] = {
      {0, 6, "ab cd\nef"},  // whole page
      {2, 3, "c"},          // the first glyph of a range gets no leading space
      {4, 6, "ef"},         // nor a leading line feed
      {3, 5, "d\ne"},       // a line break inside the range
      {2, 2, ""},           // empty range
      {5, 99, "f"},         // an end past the last glyph stops there
      {7, 9, ""},           // a start past the end gives nothing
  };
  for (const Case& c : cases) EXPECT_EQ(page.text_range(c.start, c.end), c.expected) << c.start << ".." << c.end;
  EXPECT_EQ(page.text(), "ab cd\nef");
  EXPECT_EQ(PageText().text(), "");
}

TEST(PageText, ListsOfDifferentLengthsAreCutToTheShortest) {
  const PageText page({glyph("a", 0, 0, 1, 1), glyph("b", 1, 0, 2, 1)}, {0}, {false, false});
  EXPECT_EQ(page.size(), 1u);
  EXPECT_EQ(page.text(), "a");
}

TEST(PageText, SelectionRectsMergeRunsOnOneLine) {
  const PageText page = page_of({{"abc"}, {"de", "f"}});  // glyphs 0-2 on line 0, 3-5 on line 1
  // Consecutive indices on different lines: one rectangle per line.
  EXPECT_EQ(page.selection_rects(1, 5), (std::vector<Rect>{{16, 10, 28, 20}, {10, 22, 22, 32}}));
  // A hole in the list splits a line's run.
  EXPECT_EQ(page.rects_for_glyphs({3, 4, 0, 5}),
            (std::vector<Rect>{{10, 22, 22, 32}, {10, 10, 16, 20}, {28, 22, 34, 32}}));
  EXPECT_EQ(page.rects_for_glyphs({0, 1, 2}), (std::vector<Rect>{{10, 10, 28, 20}}));
  // The walk stops at the first index without a glyph.
  EXPECT_EQ(page.rects_for_glyphs({0, 9, 1}), (std::vector<Rect>{{10, 10, 16, 20}}));
  EXPECT_TRUE(page.selection_rects(2, 2).empty());
}

TEST(PageText, GlyphsInRectTakesCentresEdgesIncludedCornersInAnyOrder) {
  const PageText page = page_of({{"abc"}, {"def"}});
  // Glyph centres: x 13, 19, 25; y 15 (line 0) and 27 (line 1).
  EXPECT_EQ(page.glyphs_in_rect(13, 15, 19, 27), (std::vector<std::size_t>{0, 1, 3, 4}));
  EXPECT_EQ(page.glyphs_in_rect(19, 27, 13, 15), (std::vector<std::size_t>{0, 1, 3, 4}));
  EXPECT_TRUE(page.glyphs_in_rect(0, 0, 5, 5).empty());
}

TEST(PageText, GlyphAtWeighsVerticalDistanceThreeTimes) {
  // A at x 0..10, y 10..20; B at x 20..30, y 30..40; C overlaps A.
  const PageText page({glyph("A", 0, 10, 10, 20), glyph("B", 20, 30, 30, 40), glyph("C", 5, 10, 15, 20)}, {0, 1, 1},
                      {false, false, false});
  struct Case {
    float x, y;
    std::size_t expected;
  };
  const Case cases[] = {
      {7, 15, 0},     // inside A and C: the earlier glyph wins
      {35, 35, 1},    // 5 right of B
      {5, 8, 0},      // 2 above A
      {200, 200, 1},  // far from everything: still the nearest
  };
  for (const Case& c : cases) EXPECT_EQ(page.glyph_at(c.x, c.y), c.expected) << c.x << "," << c.y;
  EXPECT_EQ(PageText().glyph_at(1, 1), std::nullopt);

  // 2 points above one glyph (score 6) against 5 points right of another (score 5).
  const PageText two({glyph("A", 0, 10, 10, 20), glyph("B", -20, 0, -5, 20)}, {0, 0}, {false, true});
  EXPECT_EQ(two.glyph_at(5, 8), 0u);  // A: dy 2 -> 6; B: dx 10 -> 10
  const PageText three({glyph("A", 0, 10, 10, 20), glyph("B", -20, 0, 0, 20)}, {0, 0}, {false, true});
  EXPECT_EQ(three.glyph_at(5, 8), 1u);  // A: 6; B: dx 5 -> 5
}

TEST(PageText, LineAndWordRanges) {
  // "ab cd" / "ef", then a line "g h" whose middle glyph is a blank space glyph.
  std::vector<TextGlyph> glyphs;
  for (const char* t : {"a", "b", "c", "d", "e", "f", "g", " ", "h"}) glyphs.push_back(glyph(t, 0, 0, 1, 1));
  const PageText page(glyphs, {0, 0, 0, 0, 1, 1, 2, 2, 2},
                      {false, false, true, false, false, false, false, false, false});
  struct Case {
    std::size_t index;
    std::optional<GlyphSpan> line, word;
  };
  const Case cases[] = {
      {1, GlyphSpan{0, 3}, GlyphSpan{0, 1}},  // inside the first word
      {2, GlyphSpan{0, 3}, GlyphSpan{2, 3}},  // a word space before glyph 2
      {4, GlyphSpan{4, 5}, GlyphSpan{4, 5}},  // the first glyph of a line does not reach back
      {6, GlyphSpan{6, 8}, GlyphSpan{6, 6}},  // stops before the blank glyph
      {7, GlyphSpan{6, 8}, GlyphSpan{6, 8}},  // the blank glyph itself is never tested: it joins both sides
      {9, std::nullopt, std::nullopt},        // no such glyph
  };
  for (const Case& c : cases) {
    EXPECT_EQ(page.line_range(c.index), c.line) << c.index;
    EXPECT_EQ(page.word_range(c.index), c.word) << c.index;
  }
}

TEST(ExtractText, TwoColumnsGiveOneRowPerLineJoinedByTabs) {
  // Left column x 10..40, right column x 110..140, two lines each.
  std::vector<TextGlyph> glyphs;
  std::vector<std::uint32_t> lines;
  const auto add = [&](const char* t, float x, float y, std::uint32_t line) {
    glyphs.push_back(glyph(t, x, y, x + 6, y + 10));
    lines.push_back(line);
  };
  add("a", 10, 10, 0);
  add("b", 16, 10, 0);
  add("c", 10, 22, 1);
  add("d", 110, 10, 2);
  add("e", 110, 22, 3);
  add("f", 116, 22, 3);
  const PageText page(glyphs, lines, std::vector<bool>(6, false));
  const std::vector<std::size_t> all = page.glyphs_in_rect(0, 0, 200, 100);
  EXPECT_EQ(extract_text(page, all), "ab\td\nc\tef");

  // Turned a quarter: the segments come one per line in selection order.
  std::vector<TextGlyph> turned = glyphs;
  for (TextGlyph& g : turned) g.direction = Point{0, 1};
  const PageText turned_page(turned, lines, std::vector<bool>(6, false));
  EXPECT_EQ(extract_text(turned_page, all), "ab\nc\nd\nef");
}

TEST(ExtractText, SegmentsSpaceOnWordSpacesAndHoles) {
  const PageText page = page_of({{"ab", "cd"}});  // glyphs 0 1 | 2 3
  EXPECT_EQ(extract_text(page, {0, 1, 2, 3}), "ab cd");
  EXPECT_EQ(extract_text(page, {0, 1, 3}), "ab d");  // a hole reads as a space
  EXPECT_EQ(extract_text(page, {1, 9, 2}), "b c");   // indices without a glyph are skipped
  EXPECT_EQ(extract_text(page, {}), "");
}

TEST(ExtractText, HebrewRowReadsRightSegmentFirst) {
  // Two Hebrew segments on one row (different lines, same height), the
  // first further left.
  const PageText page({glyph("\u05d0", 10, 10, 16, 20), glyph("\u05d1", 100, 10, 106, 20)}, {0, 1}, {false, false});
  EXPECT_EQ(extract_text(page, {0, 1}), "\u05d1\t\u05d0");
  // With a Latin segment in the row, left to right again.
  const PageText mixed({glyph("\u05d0", 10, 10, 16, 20), glyph("x", 100, 10, 106, 20)}, {0, 1}, {false, false});
  EXPECT_EQ(extract_text(mixed, {0, 1}), "\u05d0\tx");
}

}  // namespace
}  // namespace vl::render::text
