#include "desktop/models/page_moves.hpp"

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "desktop/models/organise_state.hpp"

namespace vl::desktop::organise {
namespace {

using Pages = std::vector<std::uint64_t>;

TEST(PageMoves, DeletingKeepsTheCurrentPageOnWhatFollowsAndNeverEmptiesTheDocument) {
  struct Case {
    Pages acted;
    std::uint64_t current, count;
    std::optional<std::uint64_t> after;  // none: nothing is deleted
  };
  const Case cases[] = {
      {{2, 3}, 5, 10, 3},                     // two pages before the current one go
      {{5}, 5, 10, 5},                        // the current page goes: the next takes its place
      {{9}, 9, 10, 8},                        // the last page goes: the new last one
      {{7, 8, 9}, 2, 10, 2},                  // pages after it change nothing
      {{0, 1, 2}, 1, 3, std::nullopt},        // every page
      {{3, 0, 3, 1, 2}, 0, 4, std::nullopt},  // every page, unsorted and repeated
      {{0}, 0, 1, std::nullopt},              // the only page
      {{}, 0, 5, std::nullopt},               // nothing acted on
      {{12}, 0, 5, std::nullopt},             // a page that is gone
  };
  for (const Case& c : cases) {
    const std::optional<engine::DeletePages> deletion = delete_selected_pages(c.acted, c.count);
    ASSERT_EQ(deletion.has_value(), c.after.has_value()) << testing::PrintToString(c.acted);
    if (!deletion) continue;
    OrganiseState state;
    state.selected_pages.insert(c.acted.begin(), c.acted.end());
    std::uint64_t current = c.current;
    follow_page_edit(state, current, *deletion, c.count, c.count - deletion->pages.size());
    EXPECT_EQ(current, *c.after) << testing::PrintToString(c.acted);
    EXPECT_TRUE(state.selected_pages.empty());
  }
  const std::optional<engine::DeletePages> cleaned = delete_selected_pages(Pages{4, 2, 4, 20}, 10);
  ASSERT_TRUE(cleaned);
  EXPECT_EQ(cleaned->pages, (Pages{2, 4}));
}

// Cards 100 points high with 10 points between them, from y = 0.
std::vector<canvas::Rect> column(std::size_t count) {
  std::vector<canvas::Rect> cells;
  for (std::size_t i = 0; i < count; ++i) {
    const float top = static_cast<float>(i) * 110;
    cells.push_back({0, top, 150, top + 100});
  }
  return cells;
}

TEST(PageMoves, TheDropIndexIsTheNearestCardOrTheOneAfterIt) {
  const std::vector<canvas::Rect> cells = column(3);  // centres 50, 160, 270
  struct Case {
    float y;
    std::uint64_t index;
  };
  const Case cases[] = {
      {-500, 0}, {49, 0}, {50, 1}, {104, 1}, {159, 1}, {160, 2}, {269, 2}, {270, 3}, {5000, 3},
  };
  for (const Case& c : cases) EXPECT_EQ(drop_index(cells, c.y), c.index) << c.y;
  EXPECT_FALSE(drop_index({}, 10));
}

TEST(PageMoves, DroppingMovesThePagesSelectsThemAndCarriesTheCurrentPage) {
  struct Case {
    Pages dragged;
    std::uint64_t index, current, count;
    std::optional<std::uint64_t> to;  // none: nothing moves
    std::uint64_t current_after = 0;
  };
  const Case cases[] = {
      {{3, 4}, 3, 0, 10, std::nullopt},  // before themselves
      {{3, 4}, 4, 0, 10, std::nullopt},  // between themselves
      {{3, 4}, 5, 0, 10, std::nullopt},  // right after themselves
      {{7}, 2, 5, 10, 2, 6},             // page 7 before page 2: the current page 5 moves down
      {{7}, 2, 7, 10, 2, 2},             // the current page is the moved one
      {{2, 3}, 0, 9, 10, 0, 9},          // to the front, the current page after them
      {{0, 2}, 2, 1, 5, 1, 0},           // one dragged page lies below the gap
      {{0, 2}, 1, 0, 5, 0, 0},           // not one run: page 2 joins page 0
      {{1}, 5, 4, 5, 4, 3},              // to the end of five
      {{1}, 40, 4, 5, 4, 3},             // past the end is the end
      {{4, 1, 4}, 0, 0, 5, 0, 2},        // unsorted and repeated
      {{9}, 0, 0, 5, std::nullopt},      // a page that is gone
  };
  for (const Case& c : cases) {
    const std::optional<engine::MovePages> move = drop_move(c.dragged, c.index, c.count);
    ASSERT_EQ(move.has_value(), c.to.has_value()) << testing::PrintToString(c.dragged) << " at " << c.index;
    if (!move) continue;
    EXPECT_EQ(move->to, *c.to) << c.index;
    OrganiseState state;
    std::uint64_t current = c.current;
    follow_page_edit(state, current, *move, c.count, c.count);
    std::set<std::uint64_t> landed;
    for (std::uint64_t page = *c.to; page < *c.to + move->pages.size(); ++page) landed.insert(page);
    EXPECT_EQ(state.selected_pages, landed) << c.index;
    EXPECT_EQ(current, c.current_after) << testing::PrintToString(c.dragged) << " at " << c.index;
  }
  const std::optional<engine::MovePages> cleaned = drop_move(Pages{4, 1, 4}, 0, 5);
  ASSERT_TRUE(cleaned);
  EXPECT_EQ(cleaned->pages, (Pages{1, 4}));
}

TEST(PageMoves, TheCurrentPageFollowsTheMovedPagesOrMakesRoomForThem) {
  EXPECT_EQ(current_after_move(4, Pages{2, 4, 6}, 0), 1u);  // second of the moved pages
  EXPECT_EQ(current_after_move(0, Pages{2, 3}, 5), 0u);     // before the target, untouched
  EXPECT_EQ(current_after_move(5, Pages{2, 3}, 1), 5u);     // after both: two out, two in
  EXPECT_EQ(current_after_move(9, Pages{2, 3}, 7), 9u);     // at the new place: after them
  EXPECT_EQ(current_after_move(9, Pages{2, 3}, 8), 7u);     // before the new place
}

// What each kind of page edit leaves picked and current, as the window
// applies it: pages picked {1, 3}, page 3 current, in five pages.
TEST(PageMoves, ThePickedPagesFollowEachKindOfPageEdit) {
  using Picked = std::set<std::uint64_t>;
  struct Case {
    const char* what;
    engine::Edit edit;
    std::uint64_t count_after;
    Picked picked;
    std::optional<std::uint64_t> anchor;
    std::uint64_t current;
  };
  const Case cases[] = {
      {"rotate", engine::RotatePages{{1, 3}, 90}, 5, {1, 3}, 1, 3},
      {"delete", engine::DeletePages{{1, 3}}, 3, {}, std::nullopt, 2},
      {"delete before the current page", engine::DeletePages{{0}}, 4, {}, std::nullopt, 2},
      {"move later", engine::MovePages{{3}, 4}, 5, {4}, 4, 4},
      {"move earlier", engine::MovePages{{3}, 2}, 5, {2}, 2, 2},
      {"two pages to the end", engine::MovePages{{0, 1}, 3}, 5, {3, 4}, 3, 1},  // page 3 went to 1
      {"a target past the end", engine::MovePages{{1, 3}, 5}, 5, {3, 4}, 3, 4},
      {"a blank page", engine::InsertBlankPage{2, 612, 792}, 6, {2}, 2, 2},
      {"a blank page after the last", engine::InsertBlankPage{5, 612, 792}, 6, {5}, 5, 5},
      {"copies", engine::DuplicatePages{{3, 1, 3}}, 7, {4, 5}, 4, 4},
      {"pages from a file", engine::InsertPagesFrom{"two.pdf", std::nullopt, {}, 2}, 7, {2, 3}, 2, 2},
      {"a file at the end", engine::InsertPagesFrom{"two.pdf", std::nullopt, {}, UINT64_MAX}, 7, {5, 6}, 5, 5},
      {"a file of no pages", engine::InsertPagesFrom{"none.pdf", std::nullopt, {}, 0}, 5, {1, 3}, 1, 3},
  };
  for (const Case& c : cases) {
    OrganiseState state;
    state.selected_pages = {1, 3};
    state.selection_anchor = 1;
    std::uint64_t current = 3;
    const bool moved = follow_page_edit(state, current, c.edit, 5, c.count_after);
    EXPECT_EQ(state.selected_pages, c.picked) << c.what;
    EXPECT_EQ(state.selection_anchor, c.anchor) << c.what;
    EXPECT_EQ(current, c.current) << c.what;
    EXPECT_EQ(moved, c.current != 3) << c.what;
  }
}

TEST(PageMoves, TheDragLabelCountsThePages) {
  EXPECT_EQ(page_count_label(1), "1 page");
  EXPECT_EQ(page_count_label(2), "2 pages");
  EXPECT_EQ(page_count_label(12), "12 pages");
}

TEST(PageMoves, AControlClickFromNothingPicksTheCurrentPageToo) {
  OrganiseState state;
  shell::Modifiers ctrl;
  ctrl.ctrl = true;
  std::uint64_t current = 3;
  state.click_page(6, ctrl, 10, current, true);
  EXPECT_EQ(state.selected_pages, (std::set<std::uint64_t>{3, 6}));
  state.click_page(3, ctrl, 10, current, true);  // not empty now: a plain toggle
  EXPECT_EQ(state.selected_pages, (std::set<std::uint64_t>{6}));
  OrganiseState grid;
  current = 3;
  grid.click_page(6, ctrl, 10, current);  // the grid's click leaves it out
  EXPECT_EQ(grid.selected_pages, (std::set<std::uint64_t>{6}));
}

}  // namespace
}  // namespace vl::desktop::organise
