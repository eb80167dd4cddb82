#include "render/text/search.hpp"

#include <gtest/gtest.h>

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
