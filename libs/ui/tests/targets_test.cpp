/*
 * Checks the geometry that turns a pointer position into a docking action. Zones of a single
 * rectangle come first, then the preview of a zone and the clamping of a rectangle to a screen.
 * Last, find_drop_target is run over a list of groups to get a placement and the panel it is
 * anchored to. Rectangles are given as left, top, right and bottom edges, not as position and
 * size.
 */
#include "ui/docking/targets.hpp"

#include <gtest/gtest.h>

#include <limits>

namespace vl::ui::docking {
namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();

TEST(DropZoneAt, EdgesAndCentre) {
  // At 100 wide, the left quarter ends at x = 25, and that line still belongs to the edge. At 200
  // high, y = 10 is 5 % down and so falls in the top zone.
  const Rect r{0, 0, 100, 200};
  struct Case {
    const char* what;
    float header, x, y;
    std::optional<Zone> expected;
  };
  const Case cases[] = {
      {"centre", 0, 50, 100, Zone::Center},
      {"on the 25 % line picks the edge", 0, 25, 100, Zone::Left},
      {"just beyond picks the centre", 0, 25.5f, 100, Zone::Center},
      {"right", 0, 90, 100, Zone::Right},
      {"top", 0, 50, 10, Zone::Top},
      {"bottom", 0, 50, 190, Zone::Bottom},
      {"corner: left wins over top", 0, 0, 0, Zone::Left},
      {"corner: right wins over bottom", 0, 100, 200, Zone::Right},
      {"header band is the centre", 26, 2, 10, Zone::Center},
      {"outside", 0, 101, 100, std::nullopt},
      {"not finite", 0, kInf, 100, std::nullopt},
      {"negative header", -1, 50, 100, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(drop_zone_at(r, c.header, c.x, c.y), c.expected);
  }
  // A rectangle without width has no zones, even for a point on its border.
  EXPECT_FALSE(drop_zone_at({0, 0, 0, 10}, 0, 0, 5));
}

TEST(ZonePreviewRect, Halves) {
  const Rect r{10, 20, 110, 220};
  EXPECT_EQ(zone_preview_rect(r, Zone::Left), (Rect{10, 20, 60, 220}));
  EXPECT_EQ(zone_preview_rect(r, Zone::Right), (Rect{60, 20, 110, 220}));
  EXPECT_EQ(zone_preview_rect(r, Zone::Top), (Rect{10, 20, 110, 120}));
  EXPECT_EQ(zone_preview_rect(r, Zone::Bottom), (Rect{10, 120, 110, 220}));
  EXPECT_EQ(zone_preview_rect(r, Zone::Center), r);
  EXPECT_FALSE(zone_preview_rect({0, 0, -1, 5}, Zone::Center));
}

TEST(ConstrainRect, KeepsInsideTheBounds) {
  const Rect screen{0, 0, 1000, 800};
  // The 200 by 200 size is kept and the rectangle is shifted back by 100 on both axes.
  EXPECT_EQ(constrain_rect({900, 700, 1100, 900}, screen), (Rect{800, 600, 1000, 800}));
  // A width of 2050 cannot fit and is cut to 1000, while the height of 150 survives the move to
  // the top.
  EXPECT_EQ(constrain_rect({-50, -50, 2000, 100}, screen), (Rect{0, 0, 1000, 150}));
  // An empty rectangle grows to one unit each way; an empty screen, below, leaves the input
  // unchanged.
  EXPECT_EQ(constrain_rect({5, 5, 5, 5}, screen), (Rect{5, 5, 6, 6}));
  const Rect odd{3, 4, 5, 6};
  EXPECT_EQ(constrain_rect(odd, {0, 0, 0, 0}), odd);
}

TEST(FindDropTarget, PlacementsAndRefusals) {
  const Rect header{0, 0, 300, 26};
  // Tab "h" has an inverted, infinite rectangle, so no point lies inside it and it must not
  // influence where a tab is inserted.
  GroupHit docked{{{"a", {0, 0, 60, 26}}, {"b", {60, 0, 120, 26}}, {"h", {kInf, kInf, -kInf, -kInf}}},
                  {0, 0, 300, 400},
                  header,
                  true,
                  true,
                  "a"};
  // Without a header or tabs, this group takes splits at its edges but refuses a drop in its
  // centre.
  GroupHit lone_view{{}, {300, 0, 600, 400}, std::nullopt, true, false, "view"};
  GroupHit floating_group{{{"f", {700, 0, 760, 26}}}, {700, 0, 900, 200}, Rect{712, 0, 900, 26}, false, true, "f"};
  const std::vector<GroupHit> groups{docked, lone_view, floating_group};
  struct Case {
    const char* what;
    PanelId dragged;
    float x, y;
    std::optional<Placement> placement;
    PanelId anchor;
  };
  // At x = 70 the pointer is in the left half of "b" (60 to 120), hence the insertion before it. A
  // panel cannot anchor to itself, so dragging "a" to its own group's edge anchors to "b".
  const Case cases[] = {
      {"tab strip before b", "x", 70, 10, Placement{TabPlacement{"b"}}, "a"},
      {"tab strip at the end", "x", 200, 10, Placement{TabPlacement{}}, "a"},
      {"left edge", "x", 10, 200, Placement{SplitPlacement{Zone::Left}}, "a"},
      {"centre", "x", 150, 200, Placement{SplitPlacement{Zone::Center}}, "a"},
      {"centre of its own group", "a", 150, 200, std::nullopt, ""},
      {"edge of its own group anchors the next tab", "a", 10, 200, Placement{SplitPlacement{Zone::Left}}, "b"},
      {"centre of a view without tab bar", "x", 450, 200, std::nullopt, ""},
      {"edge of a view without tab bar", "x", 590, 200, Placement{SplitPlacement{Zone::Right}}, "view"},
      {"floating group centre", "x", 800, 150, Placement{SplitPlacement{Zone::Center}}, "f"},
      {"floating group edge is its centre", "x", 705, 150, Placement{SplitPlacement{Zone::Center}}, "f"},
      {"nowhere", "x", 650, 200, std::nullopt, ""},
      {"not finite", "x", kInf, 200, std::nullopt, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto t = find_drop_target(c.dragged, c.x, c.y, groups);
    ASSERT_EQ(t.has_value(), c.placement.has_value());
    // Both sides are known to be empty here, so there is nothing to dereference.
    if (!t) continue;
    EXPECT_EQ(t->placement, *c.placement);
    EXPECT_EQ(t->anchor, c.anchor);
  }
  auto bar = find_drop_target("x", 200, 10, groups);
  ASSERT_TRUE(bar && bar->insertion_bar);
  // The bar is two units wide, centred on the right edge of "b" at 120, and as tall as the header.
  EXPECT_EQ(*bar->insertion_bar, (Rect{119, 0, 121, 26}));  // after the last usable tab
  // With "a" as the sole tab, no other panel is left to anchor the split, so the drop is refused.
  EXPECT_FALSE(
      find_drop_target("a", 10, 200, {GroupHit{{{"a", {0, 0, 60, 26}}}, {0, 0, 300, 400}, header, true, true, "a"}}));
}

}  // namespace
}  // namespace vl::ui::docking
