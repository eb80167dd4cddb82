#include "desktop/models/combine_card_content.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vl::desktop::combine_grid {
namespace {

using combine_ui::CombineItem;
using combine_ui::LockState;

CombineItem entry(std::string name, std::uint64_t page_count, std::string pages = "",
                  LockState lock = LockState::Open) {
  CombineItem item;
  item.name = std::move(name);
  item.page_count = page_count;
  item.pages = std::move(pages);
  item.lock = lock;
  return item;
}

std::vector<std::string> icons(const std::vector<CardAction>& actions) {
  std::vector<std::string> found;
  for (const CardAction& action : actions) found.emplace_back(action.icon);
  return found;
}

TEST(CombineCardContent, ExpandedEntriesGiveACardPerPageTheyTake) {
  combine_ui::CombineState state;
  combine_ui::append(state, entry("a.pdf", 5, "4-5, 2"));
  combine_ui::append(state, entry("b.pdf", 3));
  combine_ui::append(state, entry("big.pdf", 2001));
  combine_ui::append(state, entry("one.pdf", 1));
  for (const auto& item : state.items) state.expanded.insert(item.key);
  const CardList list = build_cards(state);
  // a.pdf in its page order, b.pdf whole, then the two that can't expand.
  const std::vector<GridCard> expected = {PageCard{0, 3, 3, 0}, PageCard{1, 4, 3, 0}, PageCard{2, 1, 3, 0},
                                          PageCard{0, 0, 3, 1}, PageCard{1, 1, 3, 1}, PageCard{2, 2, 3, 1},
                                          FileCard{2},          FileCard{3}};
  EXPECT_EQ(list.cards, expected);
  EXPECT_EQ(list.first_cards, (std::vector<std::optional<std::size_t>>{0, 3, 6, 7}));
  state.expanded.clear();
  EXPECT_EQ(build_cards(state).cards.size(), 4u);
}

TEST(CombineCardContent, CardTextsNameTheFileAndItsPages) {
  const CombineItem a = entry("a.pdf", 12, "2-4");
  const CombineItem one = entry("one.pdf", 1);
  EXPECT_EQ(card_label(a, PageCard{1, 2, 3, 0}), "Page 3 of 12");
  EXPECT_EQ(card_label(a, FileCard{0}), "12 pages");
  EXPECT_EQ(card_label(one, FileCard{0}), "1 page");
  EXPECT_EQ(card_title(a, PageCard{1, 2, 3, 0}), "Page 2 \u00b7 a.pdf");
  EXPECT_EQ(card_title(a, FileCard{0}), "a.pdf");
  EXPECT_EQ(pages_line(a), "Pages: 3 of 12");
  EXPECT_EQ(pages_line(one), std::nullopt);
  EXPECT_EQ(pages_line(entry("x.pdf", 3, "7")), "Check the pages");
}

TEST(CombineCardContent, AnOverlayStandsInWhenThereIsNoPageToShow) {
  struct Case {
    CombineItem item;
    std::optional<std::string> icon;
    std::optional<std::string> message;  // none: the checks' own text
    GridCard card = FileCard{0};
  };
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
  };
  for (const Case& c : cases) {
    const std::optional<Overlay> overlay = card_overlay(c.item, c.card);
    ASSERT_EQ(overlay.has_value(), c.icon.has_value()) << c.item.name;
    if (!overlay) continue;
    EXPECT_EQ(overlay->icon, *c.icon) << c.item.name;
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
  const std::vector<CardAction> page = card_actions(a, PageCard{1, 1, 4, 0});
  EXPECT_EQ(page[1].label, "Remove page");
  const auto& removed = std::get<combine_ui::msg::RemovePages>(page[1].message);
  EXPECT_TRUE(removed.one_page);
  EXPECT_EQ(removed.page, 1u);
  EXPECT_EQ(card_actions(a, FileCard{0})[1].label, "Remove a.pdf");
  EXPECT_EQ(std::get<combine_ui::msg::PreviewPage>(page[2].message).page, 1u);
}

}  // namespace
}  // namespace vl::desktop::combine_grid
