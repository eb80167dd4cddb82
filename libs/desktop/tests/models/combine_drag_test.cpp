/*
 * Follows a drag in the combine grid from the held card to the changed list. start_drag turns a
 * card into a GridDrag, drop_message turns that and the place of release into a message, and
 * apply_message carries the message out on the state. The tests compare the list's entries
 * afterwards, or the message's target, which counts pages for a dragged page and files for a
 * dragged entry.
 */
#include "desktop/models/combine_drag.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vl::desktop::combine_grid {
namespace {

using combine_ui::CombineItem;
using combine_ui::CombineState;

// "b.pdf" (4 pages) expanded as page cards, then "a.pdf" (2 pages) as a card.
struct Grid {
  // The cards and slots are built once from the first order of the list and are not rebuilt when a
  // test changes the state.
  CombineState state;
  std::vector<GridCard> cards;
  std::vector<std::uint64_t> slots;

  Grid() {
    for (const auto& [name, pages] : {std::pair{"b.pdf", 4}, std::pair{"a.pdf", 2}}) {
      CombineItem item;
      item.name = name;
      item.page_count = pages;
      combine_ui::append(state, std::move(item));
    }
    // Expansion is recorded by the entry's key, not by its place in the list.
    state.expanded.insert(state.items[0].key);
    for (std::size_t k = 0; k < 4; ++k) cards.push_back(PageCard{k, k, 4, 0});
    cards.push_back(FileCard{1});
    const std::vector<std::optional<std::uint64_t>> pages = {4, 2};
    // Each page card adds 1 and the file card its 2 pages, so the slots are 0, 1, 2, 3, 4, 6.
    slots = slot_table(cards, pages);
  }
  DropPlace at(std::optional<std::size_t> insertion, bool inside = true) const {
    return {cards, insertion, slots, state.items.size(), inside};
  }
  // Each entry as "name pages".
  std::vector<std::string> entries() const {
    // An entry that takes its whole file has no page text, so it reads as "a.pdf " with a space at
    // the end.
    std::vector<std::string> found;
    for (const CombineItem& item : state.items) found.push_back(item.name + " " + item.pages);
    return found;
  }
};

TEST(CombineDrag, APageDroppedBehindTheNextFileSplitsItsEntry) {
  Grid grid;
  // Page 3 of the expanded file, dropped past the last card.
  const std::optional<GridDrag> drag = start_drag(grid.state, grid.cards[2]);
  ASSERT_TRUE(drag);
  EXPECT_EQ(drag->page, 2u);
  EXPECT_EQ(drag_label(grid.state, *drag), "1 page");
  const std::optional<combine_ui::CombineMessage> dropped = drop_message(*drag, grid.at(5));
  ASSERT_TRUE(dropped);
  ASSERT_TRUE(std::holds_alternative<combine_ui::msg::DropPages>(*dropped));
  // Insertion 5 lies past the five cards, where the slot table holds 4 + 2 = 6 pages.
  EXPECT_EQ(std::get<combine_ui::msg::DropPages>(*dropped).target, 6u);
  combine_ui::apply_message(grid.state, *dropped);
  EXPECT_EQ(grid.entries(), (std::vector<std::string>{"b.pdf 1-2, 4", "a.pdf ", "b.pdf 3"}));
}

// The drop still gives a message after the sort; it is apply_message that must leave the list
// alone, for a page and for a whole entry.
TEST(CombineDrag, ADropIntoAListThatChangedSinceTheDragBeganLeavesItAsItWas) {
  Grid grid;
  const std::optional<GridDrag> drag = start_drag(grid.state, grid.cards[2]);
  // Both drags have to start before the sort, so that they carry the old order.
  const std::optional<GridDrag> file = start_drag(grid.state, grid.cards[4]);
  ASSERT_TRUE(drag && file);
  // Sorted by name while the cards were held.
  combine_ui::apply_message(grid.state, combine_ui::msg::Sort{combine_ui::SortKey::Name});
  const std::vector<std::string> sorted = grid.entries();
  EXPECT_EQ(sorted, (std::vector<std::string>{"a.pdf ", "b.pdf "}));
  const std::optional<combine_ui::CombineMessage> dropped = drop_message(*drag, grid.at(5));
  ASSERT_TRUE(dropped);
  combine_ui::apply_message(grid.state, *dropped);
  EXPECT_EQ(grid.entries(), sorted);
  // The same for a whole entry, now moved back to the end.
  combine_ui::apply_message(grid.state, *drop_message(*file, grid.at(5)));
  EXPECT_EQ(grid.entries(), sorted);
}

TEST(CombineDrag, EntriesDropIntoTheFileSlotAndReleasesOutsideDoNothing) {
  Grid grid;
  const std::optional<GridDrag> drag = start_drag(grid.state, grid.cards[4]);
  ASSERT_TRUE(drag);
  EXPECT_FALSE(drag->page);
  struct Case {
    std::optional<std::size_t> insertion;
    bool inside;
    // Counted in files: insertion 5 gives 2 here, where a dragged page gets 6.
    std::optional<std::size_t> target;
  };
  const Case cases[] = {
      {0, true, 0},              // before the first page card: before its file
      {2, true, 1},              // the third of four pages: after its file
      {5, true, 2},              // past the last card: the end
      {0, false, std::nullopt},  // released outside the grid
      {std::nullopt, true, std::nullopt},
  };
  for (const Case& c : cases) {
    const std::optional<combine_ui::CombineMessage> dropped = drop_message(*drag, grid.at(c.insertion, c.inside));
    ASSERT_EQ(dropped.has_value(), c.target.has_value());
    if (!dropped) continue;
    EXPECT_EQ(std::get<combine_ui::msg::DropEntry>(*dropped).target, *c.target);
  }
  combine_ui::apply_message(grid.state, *drop_message(*drag, grid.at(0)));
  EXPECT_EQ(grid.entries(), (std::vector<std::string>{"a.pdf ", "b.pdf "}));
  // The list has two entries, so a card for index 7 starts no drag.
  EXPECT_FALSE(start_drag(grid.state, FileCard{7}));
}

TEST(CombineDrag, TheLabelCountsThePickedCardsOnlyWhenTheDraggedOneIsAmongThem) {
  Grid grid;
  const std::uint64_t b = grid.state.items[0].key, a = grid.state.items[1].key;
  // Pages are picked by entry key and page index. Card 1 is among the three picked and counts them
  // all; card 2 is not and counts only itself.
  grid.state.selected_pages = {{b, 0}, {b, 1}, {b, 3}};
  EXPECT_EQ(drag_label(grid.state, *start_drag(grid.state, grid.cards[1])), "3 pages");
  EXPECT_EQ(drag_label(grid.state, *start_drag(grid.state, grid.cards[2])), "1 page");
  // The picked pages stay set, yet a dragged file card counts files alone. With just b.pdf picked,
  // dragging a.pdf is "1 file".
  grid.state.selected = {b};
  EXPECT_EQ(drag_label(grid.state, *start_drag(grid.state, grid.cards[4])), "1 file");
  grid.state.selected = {a, b};
  EXPECT_EQ(drag_label(grid.state, *start_drag(grid.state, grid.cards[4])), "2 files");
}

}  // namespace
}  // namespace vl::desktop::combine_grid
