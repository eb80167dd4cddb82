#include "desktop/canvas/find_search.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace vl::desktop::canvas {
namespace {

using render::text::PageText;
using render::text::TextGlyph;

// One line of single-letter glyphs 10 points wide from x 10; a space in
// the letters is a word space.
std::shared_ptr<const PageText> line(std::string_view letters) {
  std::vector<TextGlyph> glyphs;
  std::vector<bool> space_before;
  float x = 10;
  bool space = false;
  for (const char c : letters) {
    if (c == ' ') {
      space = true;
      x += 10;
      continue;
    }
    TextGlyph g;
    g.text = std::string(1, c);
    g.bbox = {x, 10, x + 10, 20};
    g.quad = {{{x, 20}, {x + 10, 20}, {x + 10, 10}, {x, 10}}};
    glyphs.push_back(g);
    space_before.push_back(space && glyphs.size() > 1);
    space = false;
    x += 10;
  }
  std::vector<std::uint32_t> lines(glyphs.size(), 0);
  return std::make_shared<const PageText>(std::move(glyphs), std::move(lines), std::move(space_before));
}

// Polls until the search has answered every page fed (generous bound: the
// worker may be slow under sanitizers).
std::vector<FoundPage> drain(FindSearch& search, std::size_t pages) {
  std::vector<FoundPage> found;
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (found.size() < pages && std::chrono::steady_clock::now() < give_up) {
    if (std::optional<FoundPage> page = search.poll()) {
      found.push_back(std::move(*page));
    } else {
      std::this_thread::yield();
    }
  }
  return found;
}

TEST(FindSearch, OnePageGivesItsMatchesWithTheirBoxes) {
  struct Case {
    const char* query;
    bool case_sensitive;
    bool whole_words;
    std::size_t expected;
  };
  const Case cases[] = {
      {"ab", false, false, 3},                          // "ab", "AB", and inside "xaby"
      {"ab", true, false, 2},  {"ab", false, true, 2},  // not inside "xaby"
      {"  ", false, false, 0},                          // blank finds nothing
      {"zz", false, false, 0},
  };
  const auto text = line("ab AB xaby");
  for (const Case& c : cases) {
    const std::vector<FindMatch> found = find_on_page(*text, 7, {c.query, c.case_sensitive, c.whole_words});
    EXPECT_EQ(found.size(), c.expected) << c.query << c.case_sensitive << c.whole_words;
    for (const FindMatch& m : found) {
      EXPECT_EQ(m.page, 7u);
      ASSERT_EQ(m.rects.size(), 1u);
      EXPECT_FLOAT_EQ(m.rects[0].x1 - m.rects[0].x0, 20);  // two glyphs
    }
  }
}

TEST(FindSearch, AsksForThePagesFromTheCurrentOneOnAndAnswersInThatOrder) {
  FindSearch search;
  search.restart({"ab"}, 5, 3);
  EXPECT_EQ(search.pages_to_ask(3), (std::vector<std::uint64_t>{3, 4, 0}));
  EXPECT_TRUE(search.wants(4));
  search.feed(4, line("ab"));
  search.feed(4, line("ab ab"));  // a page is searched once
  EXPECT_FALSE(search.wants(4));
  // Page 4 is searched before page 3 has come, but waits for it.
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (search.waiting() > 0 && std::chrono::steady_clock::now() < give_up) std::this_thread::yield();
  EXPECT_FALSE(search.poll());
  EXPECT_EQ(search.pages_searched(), 0u);
  search.feed(3, nullptr);  // no text: searched, nothing found
  EXPECT_EQ(search.pages_to_ask(9), (std::vector<std::uint64_t>{0, 1, 2}));
  const std::vector<FoundPage> found = drain(search, 2);
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(found[0].page, 3u);
  EXPECT_TRUE(found[0].matches.empty());
  EXPECT_EQ(found[1].page, 4u);
  EXPECT_EQ(found[1].matches.size(), 1u);
  EXPECT_EQ(search.pages_searched(), 2u);
  EXPECT_EQ(search.pages_to_search(), 5u);
  // A blank query has nothing to search.
  search.restart({" "}, 5, 0);
  EXPECT_EQ(search.pages_to_search(), 0u);
  EXPECT_TRUE(search.pages_to_ask(9).empty());
}

TEST(FindSearch, ANewSearchNeverHandsOutTheOldOnesResults) {
  FindSearch search;
  search.restart({"ab"}, 40, 0);
  for (std::uint64_t page = 0; page < 40; ++page) search.feed(page, line("ab ab ab"));
  // Let the worker finish the old search: its results wait to be polled.
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (search.waiting() > 0 && std::chrono::steady_clock::now() < give_up) std::this_thread::yield();
  ASSERT_EQ(search.waiting(), 0u);
  search.restart({"cd"}, 40, 0);
  EXPECT_EQ(search.pages_searched(), 0u);
  EXPECT_TRUE(search.wants(0));  // the new search needs every page again
  search.feed(0, line("cd ab"));
  const std::vector<FoundPage> found = drain(search, 1);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].page, 0u);
  ASSERT_EQ(found[0].matches.size(), 1u);
  EXPECT_EQ(found[0].matches[0].start, 0u);  // "cd", not one of the old "ab"s
  EXPECT_FALSE(search.poll());
  EXPECT_EQ(search.pages_searched(), 1u);
}

}  // namespace
}  // namespace vl::desktop::canvas
