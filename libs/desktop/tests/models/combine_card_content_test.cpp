/*
 * Checks what the cards of the combine grid show and offer, from the list of cards down to the
 * lines of a tooltip. Entries are built in memory by entry(), and with_pages() swaps in other page
 * sizes, so no document is opened. Apart from build_cards, which reads a whole CombineState, the
 * functions under test take a single entry, often with a card, so a card's file index need not
 * match a real list. Tables of rows drive the longer tests, and the file name printed on a failure
 * points to the row.
 */
#include "desktop/models/combine_card_content.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace vl::desktop::combine_grid {
namespace {

using combine_ui::CombineItem;
using combine_ui::LockState;

using Pages = std::vector<render::inspect::PageGeometry>;

render::inspect::PageGeometry sized(float width, float height) {
  render::inspect::PageGeometry page;
  page.width = width;
  page.height = height;
  return page;
}

// An entry whose reading found letter pages.
CombineItem entry(std::string name, std::uint64_t page_count, std::string pages = "",
                  LockState lock = LockState::Open) {
  CombineItem item;
  item.name = std::move(name);
  item.page_count = page_count;
  // Makes page_count copies of one size, so a count of 0 gives an empty list, not a null pointer.
  // Locked and restricted entries get sizes too, which means their overlay must come from the lock
  // and not from missing pages.
  item.page_info = std::make_shared<const Pages>(page_count, sized(612, 792));
  item.pages = std::move(pages);
  item.lock = lock;
  return item;
}

// Replaces the sizes but leaves page_count alone, so an entry can claim 3 pages while its reading
// holds none.
CombineItem with_pages(CombineItem item, Pages pages) {
  item.page_info = std::make_shared<const Pages>(std::move(pages));
  return item;
}

// Keeps the order of the actions, so comparing the result also checks the order of the buttons.
std::vector<std::string> icons(const std::vector<CardAction>& actions) {
  std::vector<std::string> found;
  for (const CardAction& action : actions) found.emplace_back(action.icon);
  return found;
}

// A PageCard holds its position among the pages taken, the page in the file, the number of pages
// taken and the entry's index, with positions, pages and indexes from 0. "4-5, 2" therefore gives
// pages 3, 4 and 1 at positions 0, 1 and 2.
TEST(CombineCardContent, ExpandedEntriesGiveACardPerPageTheyTake) {
  combine_ui::CombineState state;
  combine_ui::append(state, entry("a.pdf", 5, "4-5, 2"));
  combine_ui::append(state, entry("b.pdf", 3));
  combine_ui::append(state, entry("big.pdf", 2001));
  combine_ui::append(state, entry("one.pdf", 1));
  // Every key goes in, also those of the 2001-page and the one-page file, so build_cards itself
  // has to keep these two as file cards.
  for (const auto& item : state.items) state.expanded.insert(item.key);
  const CardList list = build_cards(state);
  // a.pdf in its page order, b.pdf whole, then the two that can't expand.
  const std::vector<GridCard> expected = {PageCard{0, 3, 3, 0}, PageCard{1, 4, 3, 0}, PageCard{2, 1, 3, 0},
                                          PageCard{0, 0, 3, 1}, PageCard{1, 1, 3, 1}, PageCard{2, 2, 3, 1},
                                          FileCard{2},          FileCard{3}};
  EXPECT_EQ(list.cards, expected);
  // One index per entry: three cards each for a.pdf and b.pdf put the next entries' first cards at
  // 3 and 6, and the single card of big.pdf puts the last at 7.
  EXPECT_EQ(list.first_cards, (std::vector<std::optional<std::size_t>>{0, 3, 6, 7}));
  state.expanded.clear();
  EXPECT_EQ(build_cards(state).cards.size(), 4u);
}

TEST(CombineCardContent, CardTextsNameTheFileAndItsPages) {
  const CombineItem a = entry("a.pdf", 12, "2-4");
  const CombineItem one = entry("one.pdf", 1);
  // The label counts in the file and the title in the entry: for "2-4", page index 2 reads "Page 3
  // of 12" here, while its position 1 reads "Page 2" in the title below.
  EXPECT_EQ(card_label(a, PageCard{1, 2, 3, 0}), "Page 3 of 12");
  EXPECT_EQ(card_label(a, FileCard{0}), "12 pages");
  EXPECT_EQ(card_label(one, FileCard{0}), "1 page");
  EXPECT_EQ(card_title(a, PageCard{1, 2, 3, 0}), "Page 2 \u00b7 a.pdf");
  EXPECT_EQ(card_title(a, FileCard{0}), "a.pdf");
  EXPECT_EQ(pages_line(a), "Pages: 3 of 12");
  EXPECT_EQ(pages_line(one), std::nullopt);
  // Page 7 of a 3-page file can't be taken, so the line asks for a check instead of giving a
  // count.
  EXPECT_EQ(pages_line(entry("x.pdf", 3, "7")), "Check the pages");
}

TEST(CombineCardContent, AnOverlayStandsInWhenThereIsNoPageToShow) {
  struct Case {
    CombineItem item;
    // None means the card needs no overlay.
    std::optional<std::string> icon;
    std::optional<std::string> message;  // none: the checks' own text
    GridCard card = FileCard{0};
  };
  // Lock and page sizes stay usable here, so the problem text alone has to bring up the overlay,
  // and it is shown word for word.
  CombineItem failed = entry("f.pdf", 3);
  failed.problem = "the file is damaged";
  const Case cases[] = {
      {entry("a.pdf", 3), std::nullopt, std::nullopt},
      {entry("l.pdf", 3, "", LockState::Locked), "lock", "Password-protected"},
      {entry("r.pdf", 3, "", LockState::Restricted), "lock", "Its security settings don't allow copying pages"},
      {failed, "circle-x", "the file is damaged"},
      {entry("p.pdf", 3, "9"), "circle-x", std::nullopt},
      {entry("z.pdf", 0), "circle-x", std::nullopt},                       // no pages to take
      {entry("g.pdf", 3), "eye-off", "No preview", PageCard{0, 5, 1, 0}},  // a page past the file's
      // The viewer couldn't read the file, or not that page's size.
      {with_pages(entry("u.pdf", 3), {}), "eye-off", "No preview"},
      {with_pages(entry("v.pdf", 2), {sized(612, 792), sized(0, 792)}), "eye-off", "No preview", PageCard{1, 1, 2, 0}},
      {with_pages(entry("v.pdf", 2), {sized(612, 792), sized(0, 792)}), std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    const std::optional<Overlay> overlay = card_overlay(c.item, c.card);
    // Stops the test on a mismatch, because the lines below read both optionals without asking
    // again.
    ASSERT_EQ(overlay.has_value(), c.icon.has_value()) << c.item.name;
    if (!overlay) continue;
    EXPECT_EQ(overlay->icon, *c.icon) << c.item.name;
    // Red is kept for entries that can't be used as they are; locks and missing previews are not
    // red.
    EXPECT_EQ(overlay->red, *c.icon == "circle-x") << c.item.name;
    if (c.message) {
      EXPECT_EQ(overlay->message, *c.message) << c.item.name;
    } else {
      EXPECT_FALSE(overlay->message.empty()) << c.item.name;
    }
  }
}

TEST(CombineCardContent, CardsOfferWhatTheirEntryAllows) {
  const CombineItem a = entry("a.pdf", 4);
  using Icons = std::vector<std::string>;
  EXPECT_EQ(icons(card_actions(a, FileCard{0})), (Icons{"maximize-2", "trash-2", "search"}));
  EXPECT_EQ(icons(card_actions(a, PageCard{1, 1, 4, 0})), (Icons{"minimize-2", "trash-2", "search"}));
  // No Expand past 2000 pages or for one page; no Preview behind an overlay.
  EXPECT_EQ(icons(card_actions(entry("big.pdf", 2001), FileCard{0})), (Icons{"trash-2", "search"}));
  EXPECT_EQ(icons(card_actions(entry("one.pdf", 1), FileCard{0})), (Icons{"trash-2", "search"}));
  EXPECT_EQ(icons(card_actions(entry("l.pdf", 4, "", LockState::Locked), FileCard{0})), (Icons{"trash-2"}));
  // The indexes below follow the icon order checked above: 1 is the trash button, 2 the preview.
  const std::vector<CardAction> page = card_actions(a, PageCard{1, 1, 4, 0});
  EXPECT_EQ(page[1].label, "Remove page");
  const auto& removed = std::get<combine_ui::msg::RemovePages>(page[1].message);
  EXPECT_TRUE(removed.one_page);
  EXPECT_EQ(removed.page, 1u);
  EXPECT_EQ(card_actions(a, FileCard{0})[1].label, "Remove a.pdf");
  EXPECT_EQ(std::get<combine_ui::msg::PreviewPage>(page[2].message).page, 1u);

  // The context menu: the same, and last "Unlock…" for a file that needs a
  // password, its prompt for that file at the menu's place.
  struct MenuRow {
    CombineItem item;
    GridCard card;
    Icons icons;
  };
  const MenuRow menus[] = {
      {a, FileCard{3}, {"maximize-2", "trash-2", "search"}},
      {a, PageCard{1, 1, 4, 3}, {"minimize-2", "trash-2", "search"}},
      {entry("l.pdf", 4, "", LockState::Locked), FileCard{3}, {"trash-2", "lock-open"}},
      {entry("r.pdf", 4, "", LockState::Restricted), FileCard{3}, {"trash-2", "lock-open"}},
  };
  for (const MenuRow& row : menus) {
    const std::vector<CardAction> menu = card_menu(row.item, row.card, {40, 50});
    EXPECT_EQ(icons(menu), row.icons) << row.item.name;
    if (row.icons.back() != "lock-open") continue;
    EXPECT_EQ(menu.back().label, "Unlock\u2026");
    const auto& unlock = std::get<combine_ui::msg::OpenUnlock>(menu.back().message);
    // The entry stands alone here, so the 3 can only come from the card's own file index.
    EXPECT_EQ(unlock.index, 3u) << "the file's place in the list";
    EXPECT_EQ(unlock.at, (std::array<float, 2>{40, 50}));
  }
}

TEST(CombineCardContent, EachPageKeepsTheSizeItsReadingGave) {
  // Page 2 has a negative width and page 3 an infinite one; each must come back as unknown without
  // spoiling the usable sizes before it.
  const CombineItem mixed = with_pages(entry("m.pdf", 4), {sized(612, 792), sized(842, 595), sized(-1, 10),
                                                           sized(std::numeric_limits<float>::infinity(), 10)});
  struct Row {
    CombineItem item;
    std::uint64_t page;
    std::optional<Size> size;
  };
  const Row rows[] = {
      {mixed, 0, Size{612, 792}},
      {mixed, 1, Size{842, 595}},  // a turned or landscape page as it shows
      {mixed, 2, std::nullopt},    // sizes that can't be drawn are unknown
      {mixed, 3, std::nullopt},
      {mixed, 4, std::nullopt},  // past the reading
      {with_pages(entry("u.pdf", 3), {}), 0, std::nullopt},
      {[] {
         CombineItem unread = entry("n.pdf", 3);
         // entry() has filled the sizes, so they are dropped to get a null pointer, a different
         // case from the empty list in the row above.
         unread.page_info.reset();
         return unread;
       }(),
       0, std::nullopt},
  };
  for (const Row& row : rows) EXPECT_EQ(page_size(row.item, row.page), row.size) << row.item.name << " " << row.page;
}

TEST(CombineCardContent, TheTooltipSaysWhatTheCardShowsAndWhatIsWrong) {
  CombineItem noted = entry("n.pdf", 3);
  // 2048 bytes read as "2.0 KB"; the entries without data show "0 bytes".
  noted.data = std::make_shared<const base::ReadOnlyBytes>(base::ByteVec(2048, 'x'));
  noted.notes = {"Includes unsaved changes", "a font is missing"};
  struct Row {
    CombineItem item;
    GridCard card;
    // Handed in by the caller, since one entry alone can't tell whether its file was added twice.
    bool duplicate;
    std::string tip;
  };
  const Row rows[] = {
      {entry("a.pdf", 3), FileCard{0}, false, "a.pdf\n3 pages \u00b7 0 bytes"},
      {noted, FileCard{0}, true,
       "n.pdf\n3 pages \u00b7 2.0 KB\nIncludes unsaved changes\na font is missing\nAdded more than once"},
      {entry("a.pdf", 3), PageCard{1, 2, 3, 0}, true, "a.pdf\nPage 2\nAdded more than once"},
      {entry("l.pdf", 3, "", LockState::Locked), FileCard{0}, false,
       "l.pdf\n3 pages \u00b7 0 bytes\nPassword-protected"},
      {entry("p.pdf", 3, "7"), FileCard{0}, false,
       "p.pdf\n3 pages \u00b7 0 bytes\npage 7 is out of range (1\u20133)\nSwitch to List view to change the pages it "
       "takes."},
  };
  // Whole strings are compared to fix the order of the lines: name, pages and size, notes or
  // problems, then the duplicate line. A page card has "Page 2" from its position 1 in place of
  // the count and size.
  for (const Row& row : rows) EXPECT_EQ(card_tooltip(row.item, row.card, row.duplicate), row.tip) << row.item.name;
}

}  // namespace
}  // namespace vl::desktop::combine_grid
