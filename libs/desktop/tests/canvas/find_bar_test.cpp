#include "desktop/canvas/find_bar.hpp"

#include <gtest/gtest.h>

namespace vl::desktop::canvas {
namespace {

FindMatch on(std::uint64_t page, std::size_t start) { return {page, start, start + 2, {{0, 10, 5, 20}}, {}}; }

TEST(FindBar, StepsWrapBothWaysAndAnAbsentCurrentCountsAsTheFirst) {
  struct Case {
    std::size_t count;
    std::optional<std::size_t> current;
    FindStep step;
    std::optional<std::size_t> expected;
  };
  const Case cases[] = {
      {0, std::nullopt, FindStep::Next, std::nullopt},  // nothing to step to
      {0, 3, FindStep::Previous, std::nullopt},
      {4, 1, FindStep::Next, 2},
      {4, 3, FindStep::Next, 0},      // past the last: the first
      {4, 0, FindStep::Previous, 3},  // before the first: the last
      {4, 2, FindStep::Previous, 1},
      {4, std::nullopt, FindStep::Next, 1},  // none counts as index 0
      {4, std::nullopt, FindStep::Previous, 3},
      {1, 0, FindStep::Next, 0},
      {3, 9, FindStep::Next, 0},  // a stale index stays within the list
  };
  for (const Case& c : cases) {
    EXPECT_EQ(step_index(c.count, c.current, c.step), c.expected)
        << c.count << " " << c.current.value_or(99) << " " << static_cast<int>(c.step);
  }
}

TEST(FindBar, MergingAPageKeepsTheOrderAndTheCurrentMatch) {
  FindBar bar;
  // The first page searched with matches becomes current: page 5, as the view is on page 4.
  EXPECT_TRUE(merge_page_matches(bar, 5, {on(0, 4), on(0, 1)}, 4));
  ASSERT_EQ(bar.matches.size(), 2u);
  EXPECT_EQ(bar.matches[0].page, 5u);  // the page is the merged one, whatever the list said
  EXPECT_EQ(bar.matches[0].start, 1u);
  EXPECT_EQ(bar.current, 0u);
  // An earlier page slides in before: the current match moves with its index.
  EXPECT_FALSE(merge_page_matches(bar, 2, {on(2, 7)}, 4));
  ASSERT_EQ(bar.matches.size(), 3u);
  EXPECT_EQ(bar.matches[0].page, 2u);
  EXPECT_EQ(bar.current, 1u);
  EXPECT_EQ(bar.matches[1].page, 5u);
  // A page searched again without its matches: the current one is gone, the
  // next on or after the view's page (none after 4 now) falls back to the first.
  EXPECT_TRUE(merge_page_matches(bar, 5, {}, 4));
  EXPECT_EQ(bar.matches.size(), 1u);
  EXPECT_EQ(bar.current, 0u);
  // A page without matches on an empty list chooses nothing.
  FindBar empty;
  EXPECT_FALSE(merge_page_matches(empty, 3, {}, 0));
  EXPECT_FALSE(empty.current);
}

TEST(FindBar, MatchesOfOnePageAreFoundAmongTheOthers) {
  FindBar bar;
  bar.matches = {on(1, 0), on(3, 0), on(3, 5), on(4, 0)};
  EXPECT_EQ(matches_on_page(bar, 3).size(), 2u);
  EXPECT_EQ(matches_on_page(bar, 3).front().start, 0u);
  EXPECT_TRUE(matches_on_page(bar, 2).empty());
  EXPECT_TRUE(matches_on_page(bar, 9).empty());
}

TEST(FindBar, CountTextFollowsTheSearchAndTheCurrentMatch) {
  struct Case {
    const char* query;
    std::size_t matches;
    std::optional<std::size_t> current;
    std::uint64_t searched;
    std::uint64_t to_search;
    const char* expected;
  };
  const Case cases[] = {
      {"   ", 0, std::nullopt, 0, 10, ""},  // a blank query shows nothing
      {"", 3, 1, 10, 10, ""},
      {"word", 0, std::nullopt, 3, 10, "Searching\u2026 3/10"},
      {"word", 0, std::nullopt, 10, 10, "No matches"},
      {"word", 4, std::nullopt, 8, 10, "0 of 4+"},  // still searching
      {"word", 4, 1, 10, 10, "2 of 4"},
  };
  for (const Case& c : cases) {
    FindBar bar;
    bar.query = c.query;
    for (std::size_t i = 0; i < c.matches; ++i) bar.matches.push_back(on(0, i * 3));
    bar.current = c.current;
    EXPECT_EQ(find_count_text(bar, c.searched, c.to_search), c.expected) << c.query << " " << c.searched;
  }
}

TEST(FindBar, BoundsSpanEveryLineOfAMatch) {
  const FindMatch two_lines{0, 0, 5, {{10, 10, 50, 20}, {5, 30, 25, 40}}, {}};
  EXPECT_EQ(match_bounds(two_lines), (render::Rect{5, 10, 50, 40}));
  EXPECT_FALSE(match_bounds(FindMatch{}));
}

}  // namespace
}  // namespace vl::desktop::canvas
