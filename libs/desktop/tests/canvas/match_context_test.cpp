#include "desktop/canvas/match_context.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vl::desktop::canvas {

void PrintTo(const MatchContext& c, std::ostream* out) {
  *out << "[" << c.before << "|" << c.hit << "|" << c.after << "]";
}

namespace {

using render::text::PageText;
using render::text::TextGlyph;

// A page of one-letter glyphs: a space in the text is a word space, a line
// feed starts a new line, and "_" is a glyph whose own text is a no-break
// space, and "*" a glyph of the ligature fi.
PageText page(std::string_view text) {
  std::vector<TextGlyph> glyphs;
  std::vector<std::uint32_t> lines;
  std::vector<bool> space_before;
  std::uint32_t line = 0;
  bool space = false;
  for (const char c : text) {
    if (c == ' ') {
      space = true;
      continue;
    }
    if (c == '\n') {
      ++line;
      continue;
    }
    TextGlyph g;
    g.text = c == '_' ? std::string("\u00a0") : c == '*' ? std::string("\ufb01") : std::string(1, c);
    const float x = static_cast<float>(glyphs.size() * 10);
    g.bbox = {x, 10.0f * line, x + 10, 10.0f * line + 10};
    glyphs.push_back(g);
    lines.push_back(line);
    space_before.push_back(space && !glyphs.empty() && (lines.size() < 2 || lines[lines.size() - 2] == line));
    space = false;
  }
  return PageText(std::move(glyphs), std::move(lines), std::move(space_before));
}

TEST(MatchContext, WhiteSpaceCollapsesToSingleSpacesWithNoneAtTheEnds) {
  const struct {
    std::string_view text, collapsed;
  } cases[] = {
      {"", ""},
      {" \t\n ", ""},
      {"word", "word"},
      {"  two \t\r\n words  ", "two words"},
      {"no\u00a0break\u2003em\u3000ideographic", "no break em ideographic"},
      {"caf\u00e9 \u0130stanbul", "caf\u00e9 \u0130stanbul"},
      {"\xff broken", "\xff broken"},
  };
  for (const auto& c : cases) EXPECT_EQ(collapse_whitespace(c.text), c.collapsed) << c.text;
}

TEST(MatchContext, SidesAreCutAtTheirGlyphCountAndMarkedWithEllipses) {
  // 40 glyphs before the match: only the last 36 of them show.
  const std::string long_before = "abcd efghijklmnopqrstuvwxyz0123456789ABCD";
  const PageText lines = page("one two\nthree _four\nfive");
  const PageText long_page = page(long_before + " hit");
  const PageText ligature = page("a dif*cult b");
  const PageText hyphened = page("Trace-based traces");
  const std::size_t hit_at = 40;
  const struct {
    const PageText* text;
    std::size_t start, end;
    MatchContext context;
  } cases[] = {
      // "three": the line breaks around it are spaces; the no-break glyph
      // after it is white space too.
      {&lines, 6, 11, {"\u2026one two ", "three", " four five\u2026"}},
      // At the very start and the very end of the page.
      {&lines, 0, 3, {"\u2026 ", "one", " two three four five\u2026"}},
      {&lines, 16, 20, {"\u2026one two three four ", "five", " \u2026"}},
      // A match lying past the text gives empty pieces.
      {&lines, 90, 95, {"\u2026 ", "", " \u2026"}},
      // A ligature glyph reads as its letters.
      {&ligature, 1, 9, {"\u2026a ", "difficult", " b\u2026"}},
      {&long_page, hit_at, hit_at + 3, {"\u2026efghijklmnopqrstuvwxyz0123456789ABCD ", "hit", " \u2026"}},
      // A match inside a word keeps the rest of the word against it.
      {&hyphened, 0, 5, {"\u2026 ", "Trace", "-based traces\u2026"}},
      {&hyphened, 11, 16, {"\u2026Trace-based ", "trace", "s\u2026"}},
      {&hyphened, 2, 5, {"\u2026Tr", "ace", "-based traces\u2026"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(match_context(*c.text, c.start, c.end), c.context) << c.start << ".." << c.end;
  }
}

}  // namespace
}  // namespace vl::desktop::canvas
