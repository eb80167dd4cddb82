#include "render/text/search.hpp"

#include <gtest/gtest.h>

#include <tuple>

#include "text_test_support.hpp"

namespace vl::render::text {
namespace {

using test::glyph;
using test::page_of;

// A page of one line whose glyphs are the given texts, none with a space.
PageText page_of_glyphs(const std::vector<std::string>& texts) {
  std::vector<TextGlyph> glyphs;
  float x = 0;
  for (const std::string& t : texts) {
    glyphs.push_back(glyph(t, x, 0, x + 6, 10));
    x += 6;
  }
  return PageText(glyphs, std::vector<std::uint32_t>(texts.size(), 0), std::vector<bool>(texts.size(), false));
}

TEST(PageTextFind, Cases) {
  const PageText lines = page_of({{"the", "big"}, {"cat"}});  // the(0-2) big(3-5) / cat(6-8)
  const PageText cats = page_of({{"cat", "CAT", "Cat"}});     // 0-2, 3-5, 6-8
  const PageText words = page_of({{"cat", "concatenate", "cat5", "cat."}, {"cat"}});
  const PageText dots = page_of_glyphs({"\u0131", "x", "\u0130"});  // dotless i, x, dotted I
  const PageText ligature = page_of_glyphs({"o", "ffi", "c", "e"});
  const PageText triple = page_of({{"aaa"}});
  struct Case {
    const char* what;
    const PageText& page;
    std::string query;
    bool case_sensitive, whole_word;
    std::vector<GlyphRange> expected;
  };
  const Case cases[] = {
      {"across a line break", lines, "big cat", false, false, {{3, 9}}},
      {"spaces in the query collapse", lines, "  big \t  cat ", false, false, {{3, 9}}},
      {"hit after a separator starts at its glyph", lines, "cat", false, false, {{6, 9}}},
      {"folded", cats, "cat", false, false, {{0, 3}, {3, 6}, {6, 9}}},
      {"folded query", cats, "CAT", false, false, {{0, 3}, {3, 6}, {6, 9}}},
      {"case sensitive", cats, "Cat", true, false, {{6, 9}}},
      {"dotless and dotted i fold to i", dots, "i", false, false, {{0, 1}, {2, 3}}},
      {"capital I finds them too", dots, "I", false, false, {{0, 1}, {2, 3}}},
      {"whole word: start, before a full stop, end", words, "cat", false, true, {{0, 3}, {18, 21}, {22, 25}}},
      {"without whole word inside words too",
       words,
       "cat",
       false,
       false,
       {{0, 3}, {6, 9}, {14, 17}, {18, 21}, {22, 25}}},
      {"a ligature glyph matches its letters", ligature, "office", false, false, {{0, 4}}},
      {"inside a ligature gives the whole glyph", ligature, "f", false, false, {{1, 2}, {1, 2}}},
      {"hits never overlap", triple, "aa", false, false, {{0, 2}}},
      {"empty query", lines, " \t ", false, false, {}},
      {"no hit", lines, "dog", false, false, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(c.page.find(c.query, c.case_sensitive, c.whole_word), c.expected) << c.what;
  EXPECT_EQ(cats.find_plain("CaT"), cats.find("cat", false, false));
}

// Two lines of one glyph per character, 10 points tall; the second starts
// at (x, y) from the first line's start.
PageText two_lines(const std::string& first, const std::string& second, float x = 0, float y = 12) {
  std::vector<TextGlyph> glyphs;
  std::vector<std::uint32_t> lines;
  const auto add = [&](const std::string& text, float x0, float y0, std::uint32_t line) {
    std::size_t at = 0;
    while (at < text.size()) {
      // A soft hyphen is two bytes of UTF-8 but one glyph.
      const std::size_t n = static_cast<unsigned char>(text[at]) >= 0xC0 ? 2 : 1;
      glyphs.push_back(glyph(text.substr(at, n), x0, y0, x0 + 6, y0 + 10));
      lines.push_back(line);
      x0 += 6;
      at += n;
    }
  };
  add(first, 10, 10, 0);
  add(second, 10 + x, 10 + y, 1);
  return PageText(glyphs, lines, std::vector<bool>(glyphs.size(), false));
}

// A word broken at a line end by a hyphen is found whole, with its hyphen
// glyph inside the hit; a hyphen that joins words is still found as written.
TEST(PageTextFind, WordsBrokenByLineEndHyphens) {
  const std::string word = "interpreter";
  for (const std::string hyphen : {"-", "\u00ad"}) {
    for (std::size_t k = 1; k < word.size(); ++k) {
      const PageText page = two_lines(word.substr(0, k) + hyphen, word.substr(k));
      EXPECT_EQ(page.find_plain(word), (std::vector<GlyphRange>{{0, word.size() + 1}})) << k << " " << hyphen;
      EXPECT_EQ(page.find(word, false, true).size(), 1u) << k << " " << hyphen;
      std::u32string seen;
      find_in_page(page, [&](std::span<const char32_t> chars) {
        seen.assign(chars.begin(), chars.end());
        return std::vector<std::pair<std::size_t, std::size_t>>{};
      });
      EXPECT_EQ(seen, U"interpreter") << k << " " << hyphen;
    }
  }
  struct Case {
    const char* what;
    PageText page;
    std::string query;
    std::vector<GlyphRange> expected;
  };
  const Case cases[] = {
      {"the next column starts higher up", two_lines("inter-", "preter", 200, -300), "interpreter", {}},
      {"the next line is far below", two_lines("inter-", "preter", 0, 60), "interpreter", {}},
      {"the next line starts with a capital", two_lines("inter-", "Preter", 0, 12), "interpreter", {{0, 12}}},
      {"a name broken before a capital", two_lines("Trace-", "Monkey", 0, 12), "TraceMonkey", {{0, 12}}},
      {"the name with its hyphen", two_lines("Trace-", "Monkey", 0, 12), "Trace-Monkey", {{0, 12}}},
      {"a digit after the hyphen", two_lines("COVID-", "19", 0, 12), "COVID19", {{0, 8}}},
      {"a digit after the hyphen, as written", two_lines("COVID-", "19", 0, 12), "COVID-19", {{0, 8}}},
      {"a capital at the top of the next column", two_lines("Trace-", "Monkey", 200, -300), "TraceMonkey", {}},
      {"a capital compound inside a line", two_lines("a Trace-Monkey", "b", 0, 12), "Trace-Monkey", {{2, 14}}},
      {"a digit before the hyphen", two_lines("10-", "fold", 0, 12), "10fold", {}},
      {"a compound at a line end, as written", two_lines("non-", "linear", 0, 12), "non-linear", {{0, 10}}},
      {"a compound at a line end, joined", two_lines("non-", "linear", 0, 12), "nonlinear", {{0, 10}}},
      {"a compound inside a line", two_lines("a non-linear", "b", 0, 12), "non-linear", {{2, 12}}},
      {"a soft hyphen inside a line reads as nothing",
       two_lines("inter\u00adpreter", "b", 0, 12),
       "interpreter",
       {{0, 12}}},
      {"a hyphen inside a line stays", two_lines("inter-preter", "b", 0, 12), "interpreter", {}},
      {"a query with the hyphen finds it", two_lines("inter-", "preter", 0, 12), "-preter", {{5, 12}}},
  };
  for (const Case& c : cases) EXPECT_EQ(c.page.find_plain(c.query), c.expected) << c.what;
}

// Lines of one glyph per character, 10 points tall, each starting at its
// own (x, y).
PageText lines_at(const std::vector<std::tuple<std::string, float, float>>& lines) {
  std::vector<TextGlyph> glyphs;
  std::vector<std::uint32_t> numbers;
  for (std::uint32_t line = 0; line < lines.size(); ++line) {
    const auto& [text, x, y] = lines[line];
    for (std::size_t k = 0; k < text.size(); ++k) {
      const float x0 = x + 6 * static_cast<float>(k);
      glyphs.push_back(glyph(text.substr(k, 1), x0, y, x0 + 6, y + 10));
      numbers.push_back(line);
    }
  }
  return PageText(glyphs, numbers, std::vector<bool>(glyphs.size(), false));
}

// A line number in the margin, read between a word broken at a line end
// and the line that carries it on, does not keep the word from being
// found; the number is still found. A line under the broken word is no
// margin number: the word stays broken.
TEST(PageTextFind, WordsBrokenAcrossAMarginNumber) {
  const PageText numbered = lines_at({{"our cul-", 100, 10}, {"13", 10, 22}, {"ture to", 100, 22}});
  EXPECT_EQ(numbered.find_plain("culture"), (std::vector<GlyphRange>{{4, 14}}));
  EXPECT_EQ(numbered.find_plain("13"), (std::vector<GlyphRange>{{8, 10}}));
  EXPECT_EQ(numbered.find_plain("culture to"), (std::vector<GlyphRange>{{4, 17}}));
  std::u32string seen;
  find_in_page(numbered, [&](std::span<const char32_t> chars) {
    seen.assign(chars.begin(), chars.end());
    return std::vector<std::pair<std::size_t, std::size_t>>{};
  });
  EXPECT_EQ(seen, U"our culture to 13");
  const PageText right = lines_at({{"our cul-", 100, 10}, {"13", 300, 10}, {"ture to", 100, 22}});
  EXPECT_EQ(right.find_plain("culture"), (std::vector<GlyphRange>{{4, 14}}));
  // A number on each row.
  const PageText both = lines_at({{"our cul-", 100, 10}, {"12", 300, 10}, {"13", 300, 22}, {"ture to", 100, 22}});
  EXPECT_EQ(both.find_plain("culture"), (std::vector<GlyphRange>{{4, 16}}));
  // Two in a row: each word reads whole.
  const PageText twice =
      lines_at({{"a cul-", 100, 10}, {"13", 10, 22}, {"ture cul-", 100, 22}, {"14", 10, 34}, {"ture", 100, 34}});
  EXPECT_EQ(twice.find_plain("culture").size(), 2u);
  const PageText under = lines_at({{"our cul-", 100, 10}, {"13", 100, 22}, {"ture to", 100, 34}});
  EXPECT_EQ(under.find_plain("culture"), (std::vector<GlyphRange>{}));
}

TEST(FindInPage, MapsMatcherHitsToGlyphsAndDropsBadOnes) {
  const PageText page = page_of({{"ab"}, {"cd"}});  // sequence "ab cd": 5 characters
  std::u32string seen;
  const auto hits = find_in_page(page, [&](std::span<const char32_t> chars) {
    seen.assign(chars.begin(), chars.end());
    return std::vector<std::pair<std::size_t, std::size_t>>{{3, 5}, {3, 3}, {2, 9}, {1, 4}, {0, 1}};
  });
  EXPECT_EQ(seen, U"ab cd");
  // (3, 3) is empty and (2, 9) runs past the end; the space carries glyph 2.
  EXPECT_EQ(hits, (std::vector<GlyphRange>{{2, 4}, {1, 3}, {0, 1}}));
}

TEST(FindInPage, KeepsSpacesInsideGlyphsAndDoesNotFold) {
  const PageText page = page_of_glyphs({"A", "\t", " ", "b"});
  std::u32string seen;
  find_in_page(page, [&](std::span<const char32_t> chars) {
    seen.assign(chars.begin(), chars.end());
    return std::vector<std::pair<std::size_t, std::size_t>>{};
  });
  EXPECT_EQ(seen, U"A  b");
}

}  // namespace
}  // namespace vl::render::text
