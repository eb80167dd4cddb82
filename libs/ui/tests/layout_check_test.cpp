/*
 * Tests the structural check, the panel listing and the location lookup on layouts made with the
 * short builders. Most cases sit right at a limit and one step past it, so a bound that shifts by
 * one is noticed. Layouts aimed at one limit are shaped to stay within the others, because the
 * check reports only the first violation it meets.
 */
#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>

#include "layout_builders.hpp"
#include "ui/docking/model.hpp"

namespace vl::ui::docking {
namespace {

using namespace test;

// Turns success into nullopt, so that a table row can state either an error or none.
std::optional<DockError> check(const Layout& l) {
  auto s = l.is_valid();
  if (s) return std::nullopt;
  return s.error();
}

// Pins the exact wording; a changed message has to be changed here too.
TEST(DockError, Messages) {
  const std::pair<DockError, const char*> cases[] = {
      {DockError::LimitExceeded, "docking layout exceeds its size or depth limit"},
      {DockError::DuplicatePanel, "panel occurs in more than one docking location"},
      {DockError::PanelNotFound, "source panel is not present in the docking layout"},
      {DockError::DestinationMissing, "docking destination is no longer present"},
      {DockError::ActiveOutOfBounds, "active docking tab is out of bounds"},
      {DockError::InvalidGeometry, "docking geometry is not finite and bounded"},
      {DockError::UnsupportedPlacement, "docking destination does not support this placement"},
      {DockError::NotPermitted, "this panel does not allow the requested docking operation"},
  };
  for (auto [e, text] : cases) EXPECT_EQ(message(e), text);
}

TEST(LayoutIsValid, FirstViolation) {
  constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* what;
    Layout layout;
    std::optional<DockError> expected;
  };
  std::vector<Floating> too_many_groups;
  // One group more than allowed, each with a panel of its own so that duplicates play no part.
  for (int i = 0; i < 4097; ++i) too_many_groups.push_back(floating({"f" + std::to_string(i)}));
  std::vector<PanelId> too_many_tabs;
  for (int i = 0; i < 4097; ++i) too_many_tabs.push_back("t" + std::to_string(i));
  // Each group alone is under the 4096 limit; only the count kept across groups sees 4200.
  Layout two_groups_of_2100 = docked(hsplit(tabs({}), tabs({})));
  {
    auto& s = std::get<Split>(two_groups_of_2100.root->value);
    for (int i = 0; i < 2100; ++i) {
      std::get<Tabs>(s.first->value).panels.push_back("a" + std::to_string(i));
      std::get<Tabs>(s.second->value).panels.push_back("b" + std::to_string(i));
    }
  }
  // Rows to read with care: an empty tab group passes with active 0, but an empty floating group
  // is a geometry error. The row of 4097 panels has only 1025 leaves, far from the node limit, so
  // it is the panel count that fails. In the last row the ratio of 2 sits in the first subtree and
  // is met before the second "a", so the geometry error wins over the duplicate.
  const Case cases[] = {
      {"empty layout", Layout{}, std::nullopt},
      {"empty tab group with active 0", docked(tabs({})), std::nullopt},
      {"empty tab group with active 1", docked(tabs({}, 1)), DockError::ActiveOutOfBounds},
      {"active past the tabs", docked(tabs({"a", "b"}, 2)), DockError::ActiveOutOfBounds},
      {"empty floating group", Layout{std::nullopt, {floating({})}}, DockError::InvalidGeometry},
      {"panel docked and floating", docked(tabs({"a"}), {floating({"a"})}), DockError::DuplicatePanel},
      {"panel twice in a stack", docked(stack({entry("a"), entry("a")})), DockError::DuplicatePanel},
      {"depth 64", docked(chain(64)), std::nullopt},
      {"depth 65", docked(chain(65)), DockError::LimitExceeded},
      {"4096 panels", wide(4096), std::nullopt},
      {"4097 panels", wide(4097), DockError::LimitExceeded},
      {"4097 tabs in one group", docked(tabs(too_many_tabs)), DockError::LimitExceeded},
      {"4200 distinct panels in two groups", two_groups_of_2100, DockError::LimitExceeded},
      {"4097 floating groups", Layout{std::nullopt, too_many_groups}, DockError::LimitExceeded},
      {"ratio 1", docked(hsplit(tabs({"a"}), tabs({"b"}), SplitSize::ratio(1))), std::nullopt},
      {"fixed first a million", docked(hsplit(tabs({"a"}), tabs({"b"}), SplitSize::fixed_first(1000000))),
       std::nullopt},
      {"ratio 1.0001", docked(hsplit(tabs({"a"}), tabs({"b"}), SplitSize::ratio(1.0001f))), DockError::InvalidGeometry},
      {"fixed second -0.5", docked(hsplit(tabs({"a"}), tabs({"b"}), SplitSize::fixed_second(-0.5f))),
       DockError::InvalidGeometry},
      {"NaN ratio", docked(hsplit(tabs({"a"}), tabs({"b"}), SplitSize::ratio(kNaN))), DockError::InvalidGeometry},
      {"rect at -1e6", Layout{std::nullopt, {floating({"a"}, 0, {-1000000, 0, 1, 1})}}, std::nullopt},
      {"rect of zero width", Layout{std::nullopt, {floating({"a"}, 0, {0, 0, 0, 10})}}, DockError::InvalidGeometry},
      {"rect past 1e6", Layout{std::nullopt, {floating({"a"}, 0, {0, 0, 1000001, 10})}}, DockError::InvalidGeometry},
      {"stack height absent", docked(stack({{"a", true, std::nullopt}})), std::nullopt},
      {"stack height past 1e6", docked(stack({{"a", true, 1000000.5f}})), DockError::InvalidGeometry},
      {"bad size found before a later duplicate",
       docked(hsplit(hsplit(tabs({"a"}), tabs({"b"}), SplitSize::ratio(2)), tabs({"a"}))), DockError::InvalidGeometry},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(check(c.layout), c.expected);
  }
}

TEST(LayoutIsValid, NodeBudget) {
  // 8193 nodes within the depth limit: a chain of splits whose first
  // children are empty tab groups would need depth; a wide tree does not.
  Layout l = wide(4096);  // 1024 leaves, 1023 splits
  EXPECT_TRUE(l.is_valid());
  // 4097 leaves need 4096 splits, one node past the limit of 8192. The groups are empty, so no
  // panel limit is reached, and pairing keeps the depth far below 64.
  const Node many = balanced(std::vector<Node>(4097, tabs({})));
  EXPECT_EQ(check(docked(many)), DockError::LimitExceeded);  // 8193 nodes
}

TEST(LayoutPanels, TreeOrderThenFloating) {
  // The stack's panel comes after the tabs because it is the second child; floating groups follow
  // the whole tree.
  Layout l = docked(hsplit(tabs({"a", "b"}), stack({entry("c")})), {floating({"d"})});
  EXPECT_EQ(l.panels(), (std::vector<PanelId>{"a", "b", "c", "d"}));
  EXPECT_TRUE(l.contains("d"));
  EXPECT_FALSE(l.contains("e"));
  // With no root and no floating groups the list is empty.
  EXPECT_TRUE(Layout{}.panels().empty());
}

TEST(LayoutLocationOf, WhereEachPanelStands) {
  const Layout l =
      docked(hsplit(tabs({"a"}), tabs({"b", "c"}), SplitSize::ratio(0.3f)), {floating({"f"}, 0, {1, 2, 300, 200})});
  struct Case {
    PanelId panel;
    Location expected;
  };
  // The expected locations describe a panel by its neighbours. "a" fills its leaf, so it stands
  // left of "b" with the split's size and the sibling's panels. "b" has "c" after it and names
  // that tab; "c" is last, so its tab placement is empty and "b" is the anchor. "f" is alone in
  // its window, which leaves only the rectangle.
  const Case cases[] = {
      {"a", Location{std::nullopt, "b", SplitPlacement{Zone::Left}, SplitSize::ratio(0.3f), std::nullopt, {"b", "c"}}},
      {"b", Location{std::nullopt, "c", TabPlacement{"c"}, std::nullopt, std::nullopt, {}}},
      {"c", Location{std::nullopt, "b", TabPlacement{}, std::nullopt, std::nullopt, {}}},
      {"f", Location{FloatRect{1, 2, 300, 200}, std::nullopt, TabPlacement{}, std::nullopt, std::nullopt, {}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.panel);
    auto loc = l.location_of(c.panel);
    // Must stop the test on failure, since the next line reads the value.
    ASSERT_TRUE(loc);
    EXPECT_EQ(*loc, c.expected);
  }
  EXPECT_EQ(l.location_of("z").error(), DockError::PanelNotFound);
  EXPECT_EQ(Layout{}.location_of("a").error(), DockError::PanelNotFound);
  // "a" is present, yet the broken active index is reported: a layout that fails the check gives
  // that error instead of a location.
  EXPECT_EQ(docked(tabs({"a"}, 3)).location_of("a").error(), DockError::ActiveOutOfBounds);
  // A stack entry remembers its state; a panel in the second child of a
  // vertical split stands below its sibling.
  auto low = docked(vsplit(tabs({"x"}), stack({{"s", false, 80.0f}}))).location_of("s");
  ASSERT_TRUE(low);
  EXPECT_EQ(low->placement, Placement{SplitPlacement{Zone::Bottom}});
  // The closed state and the height of 80 both have to survive.
  EXPECT_EQ(low->stack, (std::pair<bool, std::optional<float>>{false, 80.0f}));
}

}  // namespace
}  // namespace vl::ui::docking
