#include "render/text/line_layout.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include "base/log.hpp"
#include "base/utf8.hpp"
#include "render/text/char_classes.hpp"

#include "text_test_support.hpp"

namespace vl::render::text {
namespace {

using test::glyph;

// Glyphs of `text` from x on a line at y, each w wide and h tall; a space
// in `text` is not a glyph but a gap of `word_gap`.
void add_line(std::vector<TextGlyph>& out, std::string_view text, float x, float y, float word_gap = 4, float w = 6,
              float h = 10) {
  for (const char c : text) {
    if (c == ' ') {
      x += word_gap;
      continue;
    }
    out.push_back(glyph(std::string(1, c), x, y, x + w, y + h));
    x += w;
  }
}

// The layout as text: lines joined by line feeds, word spaces as spaces.
std::string read(const std::vector<TextGlyph>& glyphs, const LineLayout& layout) {
  std::string out;
  for (std::size_t i = 0; i < layout.order.size(); ++i) {
    if (i > 0 && layout.lines[i] != layout.lines[i - 1]) out += '\n';
    if (layout.space_before[i]) out += ' ';
    out += glyphs[layout.order[i]].text;
  }
  return out;
}

std::string layout_text(const std::vector<TextGlyph>& glyphs) { return read(glyphs, layout_lines(glyphs)); }

TEST(LineLayout, EmptyInputGivesEmptyLists) { EXPECT_EQ(layout_lines({}), LineLayout{}); }

TEST(LineLayout, GlyphsPrintedTwiceAtOneSpotComeOutOnce) {
  std::vector<TextGlyph> glyphs;
  add_line(glyphs, "abcd", 0, 0);
  glyphs.push_back(glyph("a", 0.5f, 0.5f, 6.5f, 10.5f));  // bold overprint of the a, four glyphs back: dropped
  add_line(glyphs, "bcde", 100, 0);
  glyphs.push_back(glyph("b", 100, 0, 106, 10));  // the b four back: dropped
  glyphs.push_back(glyph("a", 0, 0, 6, 10));      // the a six back: kept
  const LineLayout layout = layout_lines(glyphs);
  EXPECT_EQ(layout.order.size(), glyphs.size() - 2);
  EXPECT_EQ(std::count(layout.order.begin(), layout.order.end(), std::size_t{4}), 0);
  EXPECT_EQ(std::count(layout.order.begin(), layout.order.end(), std::size_t{9}), 0);
  EXPECT_EQ(std::count(layout.order.begin(), layout.order.end(), std::size_t{10}), 1);
}

// A title set twice, the second copy a little off (a shadow): each run
// reads as written on a line of its own, never glyph by glyph interleaved;
// a copy nearly on top of the first (a bold look) reads once.
TEST(LineLayout, RunsDrawnOverEachOtherStayApart) {
  struct Case {
    const char* what;
    float dx, dy;
    const char* second;
    std::string expected;
  };
  const Case cases[] = {
      {"same sentence, 2 points right and down", 2, 2, "LAW TO LOCK DOWN CULTURE",
       "LAW TO LOCK DOWN CULTURE\nLAW TO LOCK DOWN CULTURE"},
      {"same sentence, 2 points left and up", -2, -2, "LAW TO LOCK DOWN CULTURE",
       "LAW TO LOCK DOWN CULTURE\nLAW TO LOCK DOWN CULTURE"},
      {"a longer run starting earlier", -20, 1, "THE LAW TO LOCK DOWN",
       "LAW TO LOCK DOWN CULTURE\nTHE LAW TO LOCK DOWN"},
      {"the same run again 0.3 points off, for a bold look: read once", 0.3f, 0.3f, "LAW TO LOCK DOWN CULTURE",
       "LAW TO LOCK DOWN CULTURE"},
      {"a run that only continues the line is still merged", 160, 1, "AND CONTROL",
       "LAW TO LOCK DOWN CULTURE AND CONTROL"},
  };
  for (const Case& c : cases) {
    std::vector<TextGlyph> glyphs;
    add_line(glyphs, "LAW TO LOCK DOWN CULTURE", 0, 0);
    add_line(glyphs, c.second, c.dx, c.dy);
    EXPECT_EQ(layout_text(glyphs), c.expected) << c.what;
  }
}

TEST(LineLayout, LineBreaksByGapAndBaseline) {
  struct Case {
    const char* what;
    std::vector<TextGlyph> glyphs;
    std::string expected;
  };
  const Case cases[] = {
      // Same baseline, gap 2.9 x the glyph height: one line, two words
      // (no letters stand that far apart).
      {"gap 29", {glyph("a", 0, 0, 6, 10), glyph("b", 35, 0, 41, 10)}, "a b"},
      // Gap 3.0 x: two lines, too far apart for the broken-line merge.
      {"gap 30", {glyph("a", 0, 0, 6, 10), glyph("b", 36, 0, 42, 10)}, "a\nb"},
      // A superscript 6 above its neighbour's centre starts its own line and stays there.
      {"superscript", {glyph("x", 0, 10, 6, 20), glyph("2", 6, 4, 10, 10), glyph("y", 10, 10, 16, 20)}, "2\nxy"},
      // Glyphs drawn right to left along one baseline join one line.
      {"backwards", {glyph("c", 12, 0, 18, 10), glyph("b", 6, 0, 12, 10), glyph("a", 0, 0, 6, 10)}, "abc"},
      // A line broken by a change of font size mends when heights are close.
      {"broken", {glyph("a", 0, 0, 6, 10), glyph("b", 100, 0, 106, 10), glyph("c", 7, 0.5f, 13, 10.5f)}, "ac\nb"},
  };
  for (const Case& c : cases) EXPECT_EQ(layout_text(c.glyphs), c.expected) << c.what;
}

TEST(LineLayout, WordSpacesFollowTheLineGaps) {
  struct Case {
    const char* what;
    std::vector<TextGlyph> glyphs;
    std::string expected;
  };
  std::vector<TextGlyph> words;  // letter gaps 0.5, word gap 4, height 10: threshold 0.5 + 1.5
  for (const auto& [c, x] : std::vector<std::pair<const char*, float>>{
           {"a", 0}, {"b", 6.5f}, {"c", 13}, {"d", 23}, {"e", 29.5f}, {"f", 36}}) {
    words.push_back(glyph(c, x, 0, x + 6, 10));
  }
  const Case cases[] = {
      {"latin words", words, "abc def"},
      // Two CJK glyphs 4 apart at height 10, the line's lone gap: no space
      // (4 < 3 + 1.5).
      {"cjk", {glyph("\u4e00", 0, 0, 10, 10), glyph("\u4e8c", 14, 0, 24, 10)}, "\u4e00\u4e8c"},
      // CJK glyphs set close, and one gap a formula sits in, narrower than
      // that lone gap above: a space there (3 > 1.5), none where they are
      // evenly set apart (2 < 2 + 1.5).
      {"cjk formula gap",
       {glyph("\u4e00", 0, 0, 10, 10), glyph("\u4e8c", 10, 0, 20, 10), glyph("\u4e09", 23, 0, 33, 10),
        glyph("\u56db", 33, 0, 43, 10)},
       "\u4e00\u4e8c \u4e09\u56db"},
      {"cjk set apart",
       {glyph("\u4e00", 0, 0, 10, 10), glyph("\u4e8c", 12, 0, 22, 10), glyph("\u4e09", 24, 0, 34, 10),
        glyph("\u56db", 36, 0, 46, 10)},
       "\u4e00\u4e8c\u4e09\u56db"},
      // Latin then CJK at the same gap: a space (4 > 1.5).
      {"latin cjk", {glyph("a", 0, 0, 10, 10), glyph("b", 10, 0, 20, 10), glyph("\u4e8c", 24, 0, 34, 10)}, "ab \u4e8c"},
      // Devanagari glyphs 5 apart at height 10: no space (5 < 6).
      {"complex", {glyph("\u0915", 0, 0, 10, 10), glyph("\u0916", 15, 0, 25, 10)}, "\u0915\u0916"},
      // A space glyph between words: no extra word space on either side.
      {"space glyph", {glyph("a", 0, 0, 6, 10), glyph(" ", 10, 0, 14, 10), glyph("b", 18, 0, 24, 10)}, "a b"},
      // A run ending in a space, and the next run drawn from where that
      // space begins: one word ("9a" of a form's line numbers).
      {"space a later run is drawn over",
       {glyph("9", 0, 0, 6, 10), glyph(" ", 6, 0, 9, 10), glyph("a", 6, 0, 12, 10)},
       "9a"},
      {"space a later run starts just inside",
       {glyph("R", 0, 0, 6, 10), glyph(" ", 6, 0, 9, 10), glyph("E", 7, 0, 13, 10)},
       "RE"},
      // A comb field's letters, one a cell 14 apart, read letter by letter
      // alone on their line as beside a label.
      {"comb cells", {glyph("1", 0, 0, 6, 10), glyph("2", 20, 0, 26, 10), glyph("3", 40, 0, 46, 10)}, "1 2 3"},
      {"comb cells after a label",
       {glyph("N", 0, 0, 6, 10), glyph("o", 6.5f, 0, 12.5f, 10), glyph("1", 26.5f, 0, 32.5f, 10),
        glyph("2", 46.5f, 0, 52.5f, 10), glyph("3", 66.5f, 0, 72.5f, 10)},
       "No 1 2 3"},
      // A space the next glyph only touches keeps its word break.
      {"space the next glyph follows",
       {glyph("a", 0, 0, 6, 10), glyph(" ", 6, 0, 9, 10), glyph("b", 9, 0, 15, 10)},
       "a b"},
  };
  for (const Case& c : cases) EXPECT_EQ(layout_text(c.glyphs), c.expected) << c.what;
}

TEST(LineLayout, RightToLeftRunsComeOutInLogicalOrder) {
  // Hebrew words captured right to left, with a space glyph between them.
  const std::vector<TextGlyph> with_space = {glyph("\u05d0", 30, 0, 36, 10), glyph("\u05d1", 24, 0, 30, 10),
                                             glyph(" ", 18, 0, 24, 10), glyph("\u05d2", 12, 0, 18, 10),
                                             glyph("\u05d3", 6, 0, 12, 10)};
  EXPECT_EQ(layout_text(with_space), "\u05d0\u05d1 \u05d2\u05d3");
  EXPECT_EQ(layout_lines(with_space).order, (std::vector<std::size_t>{0, 1, 2, 3, 4}));

  // The same words with a gap instead: the space lands before the third letter.
  const std::vector<TextGlyph> with_gap = {glyph("\u05d0", 40, 0, 46, 10), glyph("\u05d1", 34, 0, 40, 10),
                                           glyph("\u05d2", 20, 0, 26, 10), glyph("\u05d3", 14, 0, 20, 10)};
  EXPECT_EQ(layout_text(with_gap), "\u05d0\u05d1 \u05d2\u05d3");

  // Drawn in visual order, left to right: the space still between the
  // words, not inside the first.
  std::vector<TextGlyph> visual(with_gap.rbegin(), with_gap.rend());
  EXPECT_EQ(layout_text(visual), "\u05d0\u05d1 \u05d2\u05d3");
  // Latin drawn out of order keeps its space too.
  EXPECT_EQ(layout_text({glyph("c", 16, 0, 22, 10), glyph("d", 22.5f, 0, 28.5f, 10), glyph("a", 0, 0, 6, 10),
                         glyph("b", 6.5f, 0, 12.5f, 10)}),
            "ab cd");
}

// Glyphs of the words given left to right, a word gap between them: a
// word of right-to-left letters stands with its first letter rightmost, and
// the glyphs are captured in that order, left to right.
std::vector<TextGlyph> drawn_left_to_right(const std::vector<std::string>& words) {
  std::vector<TextGlyph> out;
  float x = 0;
  for (const std::string& word : words) {
    std::vector<std::string> letters;
    for (std::size_t at = 0; at < word.size();) {
      const std::size_t start = at;
      const char32_t c = base::utf8::next_char(word, at);
      letters.push_back(word.substr(start, at - start));
      const bool digit = c >= 0x0660 && c <= 0x0669;  // Arabic-Indic digits run left to right
      if (is_rtl_char(c) && !digit) std::rotate(letters.begin(), letters.end() - 1, letters.end());
    }
    for (const std::string& letter : letters) {
      out.push_back(glyph(letter, x, 0, x + 6, 10));
      x += 6;
    }
    x += 4;
  }
  return out;
}

// A line that mixes right-to-left script with numbers and Latin words reads
// in logical order, its base direction taken from the first strong letter;
// the glyphs keep the boxes they are drawn in.
TEST(LineLayout, MixedRightToLeftLinesReadInLogicalOrder) {
  const struct {
    std::vector<std::string> left_to_right;
    std::string read;
  } cases[] = {
      {{"دينار", "4500", "تبلغ", "2027", "لعام", "الميزانية"}, "الميزانية لعام 2027 تبلغ 4500 دينار"},
      {{"אמש", "Microsoft", "Word", "אל", "הדוח"}, "הדוח אל Microsoft Word אמש"},
      {{"למשרד", "PDF", "הקובץ", "את", "שלחנו"}, "שלחנו את הקובץ PDF למשרד"},
      {{"see", "עולם", "שלום", "at", "12:30"}, "see שלום עולם at 12:30"},
      {{"2027", "Budget", "plan", "לשנת"}, "2027 Budget plan לשנת"},
      // The ends disagree (Latin at the left, Hebrew at the right): most of
      // the line is Hebrew, so it reads from the right.
      {{"PDF", "הקובץ", "את", "שלחנו"}, "שלחנו את הקובץ PDF"},
      {{"Arabic-Indic", "١٢٣", "done"}, "Arabic-Indic ١٢٣ done"},
  };
  for (const auto& c : cases) {
    const std::vector<TextGlyph> glyphs = drawn_left_to_right(c.left_to_right);
    EXPECT_EQ(layout_text(glyphs), c.read) << c.read;
    // Captured in reading order instead, the line reads the same.
    const LineLayout layout = layout_lines(glyphs);
    std::vector<TextGlyph> captured;
    for (const std::size_t i : layout.order) captured.push_back(glyphs[i]);
    EXPECT_EQ(layout_text(captured), c.read) << c.read;
  }
}

// Past 64 K characters a line is not reordered but left as it stands, with
// a warning.
TEST(LineLayout, OverlongRightToLeftLineStaysAsDrawn) {
  std::vector<std::string> logged;
  base::log::set_sink(
      [&](base::log::Level, std::string_view, std::string_view message) { logged.emplace_back(message); });
  std::vector<TextGlyph> glyphs;
  for (std::size_t i = 0; i < 65540; ++i) {
    const float x = static_cast<float>(i) * 6;
    glyphs.push_back(glyph(i % 2 ? "\u05d0" : "\u05d1", x, 0, x + 6, 10));
  }
  const LineLayout layout = layout_lines(glyphs);
  base::log::set_sink({});
  ASSERT_EQ(layout.order.size(), glyphs.size());
  EXPECT_EQ(layout.order.front(), 0u);
  EXPECT_EQ(layout.order.back(), glyphs.size() - 1);
  ASSERT_EQ(logged.size(), 1u);
  EXPECT_NE(logged[0].find("left in the order it is drawn in"), std::string::npos) << logged[0];
}

// Two pieces of one line far apart (a gap left by a redaction, a table
// row) are two blocks side by side: on a page of right-to-left script the
// right one reads first, on a Latin page the left one.
TEST(LineLayout, BlocksSideBySideReadFromTheScriptsStart) {
  const auto pieces = [](const std::string& left, const std::string& right) {
    std::vector<TextGlyph> glyphs = drawn_left_to_right({left});
    for (const TextGlyph& g : drawn_left_to_right({right})) {
      glyphs.push_back(glyph(g.text, g.bbox.x0 + 100, 0, g.bbox.x1 + 100, 10));
    }
    return glyphs;
  };
  EXPECT_EQ(layout_text(pieces("\u05d2\u05d3", "\u05d0\u05d1")), "\u05d0\u05d1\n\u05d2\u05d3");
  EXPECT_EQ(layout_text(pieces("ab", "cd")), "ab\ncd");
}

TEST(LineLayout, ColumnsReadOneAfterTheOther) {
  // The right column starts 5 points higher than the left one.
  std::vector<TextGlyph> glyphs;
  add_line(glyphs, "left one", 10, 100);
  add_line(glyphs, "left two", 10, 112);
  add_line(glyphs, "left three", 10, 124);
  add_line(glyphs, "right one", 200, 95);
  add_line(glyphs, "right two", 200, 107);
  add_line(glyphs, "right three", 200, 119);
  EXPECT_EQ(layout_text(glyphs), "left one\nleft two\nleft three\nright one\nright two\nright three");

  // A heading above both columns comes first, then the columns in turn.
  std::vector<TextGlyph> headed;
  add_line(headed, "title", 100, 60);
  headed.insert(headed.end(), glyphs.begin(), glyphs.end());
  EXPECT_EQ(layout_text(headed), "title\nleft one\nleft two\nleft three\nright one\nright two\nright three");
}

TEST(LineLayout, LinesOfAParagraphKeepTheirOrderAndNumbers) {
  std::vector<TextGlyph> glyphs;
  add_line(glyphs, "second", 10, 112);  // captured out of order
  add_line(glyphs, "first", 10, 100);
  const LineLayout layout = layout_lines(glyphs);
  EXPECT_EQ(read(glyphs, layout), "first\nsecond");
  EXPECT_EQ(layout.lines.front(), 0u);
  EXPECT_EQ(layout.lines.back(), 1u);
  EXPECT_FALSE(layout.space_before.front());
}

}  // namespace
}  // namespace vl::render::text
