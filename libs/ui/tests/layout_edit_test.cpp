/*
 * Checks edits and restores on Layout against tables of literal before and after layouts. The
 * apply tests pass their rows to one runner, which edits a copy and compares the whole result, so
 * a refusal must also leave the copy equal to the start. The restore tests work in pairs of steps
 * instead: take a panel's location, close the panel, put it back, then compare. A last table feeds
 * hand-made locations to restore and expects a particular error for each.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <variant>

#include "layout_builders.hpp"
#include "ui/docking/json.hpp"
#include "ui/docking/model.hpp"

namespace vl::ui::docking {
namespace {

using namespace test;
using namespace action;

// The desktop program's rule: the document view may not be touched.
class FixedDocumentView final : public DockPolicy {
 public:
  // Canvas gets four refusals, and any other panel gets a default-constructed PanelPermissions.
  // The Permissions test below shows what the refusals cover: closing, moving or floating the
  // panel and joining its group, but not splitting off a new group beside it.
  PanelPermissions permissions(const PanelId& p) const override {
    if (p == "canvas") return {false, false, false, false};
    return {};
  }
};

// One row of an apply table. Which alternative `expected` holds decides the branch run takes, so a
// row cannot ask for both a layout and an error.
struct EditCase {
  const char* what;
  Layout before;
  Action action;
  // The layout after a successful edit, or the refusal.
  std::variant<Layout, DockError> expected;
};

// apply edits its object in place, so the work happens on a copy and c.before stays available for
// the comparison after a refusal. The temporary default policy lives until the call ends.
void run(const EditCase& c, const DockPolicy& policy = DefaultPolicy{}) {
  SCOPED_TRACE(c.what);
  Layout l = c.before;
  auto status = l.apply(c.action, policy);
  // get_if gives null when the row holds an error, which is why std::get<DockError> in the other
  // branch cannot throw.
  if (const auto* want = std::get_if<Layout>(&c.expected)) {
    // A failed ASSERT returns from run but not from the calling test, so the remaining rows still
    // run. The streamed message, with its status.error(), is evaluated only on failure.
    ASSERT_TRUE(status) << message(status.error());
    EXPECT_EQ(l, *want) << to_json(l).dump();
  } else {
    ASSERT_FALSE(status) << to_json(l).dump();
    EXPECT_EQ(status.error(), std::get<DockError>(c.expected));
    EXPECT_EQ(l, c.before) << "a refused edit changed the layout";
  }
}

TEST(LayoutApply, MovesAndTidies) {
  // Shown tab b has a neighbour on each side, so the three insert positions can be told apart:
  // after b or before y gives index 2, the end gives index 3. Panel a floats alone, so moving it
  // out must also remove its window.
  const Layout xby = docked(tabs({"x", "b", "y"}, 1), {floating({"a"})});
  // Successful moves also tidy up the source. In the first row, taking a out of split(a, b) leaves
  // b alone, the split collapses to b, and a new split (b, a) is made. Naming the moved panel as
  // its own `before` changes nothing inside its own group, not even the shown tab, but is refused
  // when it comes from another group. An entry moved between stacks carries its open flag and
  // height 70 along; one moved into tabs loses both.
  const EditCase cases[] = {
      {"split right of a lone leaf", docked(hsplit(tabs({"a"}), tabs({"b"}))),
       Move{"a", "b", SplitPlacement{Zone::Right}}, docked(hsplit(tabs({"b"}), tabs({"a"})))},
      {"split top of a stack", docked(hsplit(tabs({"a"}), stack({entry("b"), entry("c")}))),
       Move{"a", "b", SplitPlacement{Zone::Top}}, docked(vsplit(tabs({"a"}), stack({entry("b"), entry("c")})))},
      {"centre goes after the anchor", xby, Move{"a", "b", SplitPlacement{Zone::Center}},
       docked(tabs({"x", "b", "a", "y"}, 2))},
      {"tab before y", xby, Move{"a", "b", TabPlacement{"y"}}, docked(tabs({"x", "b", "a", "y"}, 2))},
      {"tab at the end", xby, Move{"a", "b", TabPlacement{}}, docked(tabs({"x", "b", "y", "a"}, 3))},
      {"tab before a panel of another group", docked(tabs({"x", "b"}), {floating({"a"}), floating({"z"})}),
       Move{"a", "b", TabPlacement{"z"}}, DockError::DestinationMissing},
      {"tab before itself in its own group", docked(tabs({"x", "b", "a"})), Move{"a", "b", TabPlacement{"a"}},
       docked(tabs({"x", "b", "a"}))},
      {"tab before itself from elsewhere", xby, Move{"a", "b", TabPlacement{"a"}}, DockError::UnsupportedPlacement},
      {"onto itself", xby, Move{"a", "a", TabPlacement{}}, DockError::UnsupportedPlacement},
      {"missing anchor", xby, Move{"a", "q", TabPlacement{}}, DockError::DestinationMissing},
      {"missing panel", xby, Move{"q", "b", TabPlacement{}}, DockError::PanelNotFound},
      {"side split of a floating group", docked(tabs({"a"}), {floating({"f", "g"})}),
       Move{"a", "f", SplitPlacement{Zone::Left}}, DockError::UnsupportedPlacement},
      {"centre of a floating group", docked(hsplit(tabs({"a"}), tabs({"c"})), {floating({"f", "g"}, 1)}),
       Move{"a", "f", SplitPlacement{Zone::Center}}, docked(tabs({"c"}), {floating({"f", "a", "g"}, 1)})},
      {"stack to stack keeps open and height",
       docked(hsplit(stack({entry("a", false, 70.0f), entry("k")}), stack({entry("b")}))),
       Move{"a", "b", TabPlacement{}},
       docked(hsplit(stack({entry("k")}), stack({entry("b"), entry("a", false, 70.0f)})))},
      {"stack to tabs drops them", docked(hsplit(stack({entry("a", false, 70.0f), entry("k")}), tabs({"b"}))),
       Move{"a", "b", TabPlacement{}}, docked(hsplit(stack({entry("k")}), tabs({"b", "a"}, 1)))},
  };
  for (const EditCase& c : cases) run(c);
}

TEST(LayoutApply, CloseKeepsTheShownTab) {
  // The size is not the builders' default, so the rows can show that 0.3 survives when a tab
  // closes and the split remains.
  const Node split = hsplit(tabs({"a"}), tabs({"b", "c"}, 1), SplitSize::ratio(0.3f));
  // Closing the shown tab keeps its index if a tab follows: {a, b, c} showing 1 without b shows
  // index 1, now c. Without a follower the index drops by one: showing 2 without c gives 1, which
  // is b. Closing a later background tab leaves the index alone. A group that loses its last panel
  // disappears, together with the split or window that held it.
  const EditCase cases[] = {
      {"only panel", docked(tabs({"a"})), Close{"a"}, Layout{}},
      {"shown last tab shows its left neighbour", docked(split), Close{"c"},
       docked(hsplit(tabs({"a"}), tabs({"b"}), SplitSize::ratio(0.3f)))},
      {"lone side collapses the split", docked(split), Close{"a"}, docked(tabs({"b", "c"}, 1))},
      {"background tab", docked(tabs({"a", "b", "c"}, 0)), Close{"b"}, docked(tabs({"a", "c"}, 0))},
      {"shown middle tab shows the right neighbour", docked(tabs({"a", "b", "c"}, 1)), Close{"b"},
       docked(tabs({"a", "c"}, 1))},
      {"shown last tab", docked(tabs({"a", "b", "c"}, 2)), Close{"c"}, docked(tabs({"a", "b"}, 1))},
      {"floating group emptied", docked(tabs({"a"}), {floating({"f"}), floating({"g"})}), Close{"f"},
       docked(tabs({"a"}), {floating({"g"})})},
      {"absent", docked(tabs({"a"})), Close{"z"}, DockError::PanelNotFound},
  };
  for (const EditCase& c : cases) run(c);
}

TEST(LayoutApply, OtherActions) {
  const FloatRect r{5, 6, 300, 200};
  // Holds one container of each sort, a tab group, a stack with a collapsed entry and a floating
  // window of two, so an action can be aimed at the right container or at a wrong one.
  const Layout l = docked(hsplit(tabs({"a", "b"}), stack({entry("s", false)})), {floating({"f", "g"}, 0, r)});
  // A resize path starts at the root: an empty one names the root split, and {true} steps to the
  // second side, here a stack, where there is nothing to resize. Following 64 steps would also run
  // into a leaf, yet the error is LimitExceeded, so the length counts before the walk. Floating s
  // empties its stack, which collapses the split to the tabs. The last row starts at the greatest
  // allowed depth and one more split exceeds it; run then checks that the layout is back as it
  // was.
  const EditCase cases[] = {
      {"float the last of a floating group moves it to the end",
       Layout{std::nullopt, {floating({"f"}), floating({"g"})}}, Float{"f", r},
       Layout{std::nullopt, {floating({"g"}), floating({"f"}, 0, r)}}},
      {"float with zero width", l, Float{"a", {0, 0, 0, 100}}, DockError::InvalidGeometry},
      {"float with NaN", l, Float{"a", {std::numeric_limits<float>::quiet_NaN(), 0, 10, 100}},
       DockError::InvalidGeometry},
      {"float a stack entry drops its state", l, Float{"s", r},
       docked(tabs({"a", "b"}), {floating({"f", "g"}, 0, r), floating({"s"}, 0, r)})},
      {"activate a collapsed stack entry", l, Activate{"s"},
       docked(hsplit(tabs({"a", "b"}), stack({entry("s")})), {floating({"f", "g"}, 0, r)})},
      {"activate in a floating group", l, Activate{"g"},
       docked(hsplit(tabs({"a", "b"}), stack({entry("s", false)})), {floating({"f", "g"}, 1, r)})},
      {"activate absent", l, Activate{"z"}, DockError::PanelNotFound},
      {"open a present panel activates it", l, Open{"b", std::nullopt},
       docked(hsplit(tabs({"a", "b"}, 1), stack({entry("s", false)})), {floating({"f", "g"}, 0, r)})},
      {"open without anchor into a root", l, Open{"n", std::nullopt}, DockError::DestinationMissing},
      {"open without anchor and no root", Layout{}, Open{"n", std::nullopt}, docked(tabs({"n"}))},
      {"open at an anchor", l, Open{"n", "a"},
       docked(hsplit(tabs({"a", "b", "n"}, 2), stack({entry("s", false)})), {floating({"f", "g"}, 0, r)})},
      {"open at a present panel moves it", l, OpenAt{"a", "s", SplitPlacement{Zone::Bottom}},
       docked(hsplit(tabs({"b"}), vsplit(stack({entry("s", false)}), tabs({"a"}))), {floating({"f", "g"}, 0, r)})},
      {"open at with before elsewhere", l, OpenAt{"n", "a", TabPlacement{"g"}}, DockError::DestinationMissing},
      {"open at a missing anchor", l, OpenAt{"n", "q", TabPlacement{}}, DockError::DestinationMissing},
      {"move a floating group", l, MoveFloating{"g", {1, 1, 50, 50}},
       docked(hsplit(tabs({"a", "b"}), stack({entry("s", false)})), {floating({"f", "g"}, 0, {1, 1, 50, 50})})},
      {"move a docked panel as floating", l, MoveFloating{"a", r}, DockError::PanelNotFound},
      {"resize the root", l, ResizeSplit{{}, SplitSize::fixed_first(120)},
       docked(hsplit(tabs({"a", "b"}), stack({entry("s", false)}), SplitSize::fixed_first(120)),
              {floating({"f", "g"}, 0, r)})},
      {"resize a leaf", docked(tabs({"a"})), ResizeSplit{{}, SplitSize::ratio(0.5f)}, DockError::DestinationMissing},
      {"resize past a leaf", l, ResizeSplit{{true}, SplitSize::ratio(0.5f)}, DockError::DestinationMissing},
      {"resize with 64 path elements", l, ResizeSplit{std::vector<bool>(64, false), SplitSize::ratio(0.5f)},
       DockError::LimitExceeded},
      {"resize to ratio 2", l, ResizeSplit{{}, SplitSize::ratio(2)}, DockError::InvalidGeometry},
      {"resize without a root", Layout{}, ResizeSplit{{}, SplitSize::ratio(0.5f)}, DockError::DestinationMissing},
      {"open a stack entry", l, SetStackOpen{"s", true},
       docked(hsplit(tabs({"a", "b"}), stack({entry("s")})), {floating({"f", "g"}, 0, r)})},
      {"stack open of a tab", l, SetStackOpen{"a", true}, DockError::PanelNotFound},
      {"stack height", l, ResizeStack{"s", 90.0f},
       docked(hsplit(tabs({"a", "b"}), stack({entry("s", false, 90.0f)})), {floating({"f", "g"}, 0, r)})},
      {"stack height reset", docked(stack({entry("s", true, 90.0f)})), ResizeStack{"s", std::nullopt},
       docked(stack({entry("s")}))},
      {"stack height past 1e6", l, ResizeStack{"s", 2000000.0f}, DockError::InvalidGeometry},
      {"invalid layout takes no edit", docked(tabs({"a", "a"})), Activate{"a"}, DockError::DuplicatePanel},
      {"an edit past the depth limit fails after the fact", docked(chain(64)),
       OpenAt{"new", "leaf", SplitPlacement{Zone::Left}}, DockError::LimitExceeded},
  };
  for (const EditCase& c : cases) run(c);
}

TEST(LayoutApply, Permissions) {
  const Layout l = docked(hsplit(tabs({"canvas"}), tabs({"tools", "inspector"})));
  const FixedDocumentView policy;
  // Moving tools is permitted in itself, so the refusals for "tab into it" and "centre into it"
  // come from the anchor's permissions. MoveFloating on a docked panel gives PanelNotFound in the
  // test above but NotPermitted here, so permission is checked before the panel's container. A
  // side split makes a new group next to canvas without joining it and goes through.
  const EditCase cases[] = {
      {"close", l, Close{"canvas"}, DockError::NotPermitted},
      {"move", l, Move{"canvas", "tools", SplitPlacement{Zone::Left}}, DockError::NotPermitted},
      {"float", l, Float{"canvas", {0, 0, 10, 10}}, DockError::NotPermitted},
      {"move floating", l, MoveFloating{"canvas", {0, 0, 10, 10}}, DockError::NotPermitted},
      {"tab into it", l, Move{"tools", "canvas", TabPlacement{}}, DockError::NotPermitted},
      {"centre into it", l, OpenAt{"tools", "canvas", SplitPlacement{Zone::Center}}, DockError::NotPermitted},
      {"open anchored at it", l, Open{"new", "canvas"}, DockError::NotPermitted},
      {"side split of it", l, Move{"tools", "canvas", SplitPlacement{Zone::Left}},
       docked(hsplit(hsplit(tabs({"tools"}), tabs({"canvas"})), tabs({"inspector"})))},
  };
  for (const EditCase& c : cases) run(c, policy);
}

TEST(LayoutRestore, EveryPanelReturnsWhereItWas) {
  // Between them the layouts cover split sizes of each kind, tabs, stacks with heights, and
  // windows with one or several panels. In the last one closing the panel leaves no root, so
  // restore has to rebuild the stack, folded and 12 high, from the location alone.
  const Layout layouts[] = {
      docked(hsplit(tabs({"a"}), tabs({"b", "c"}, 1), SplitSize::ratio(0.3f))),
      docked(vsplit(hsplit(tabs({"a", "b"}), stack({entry("s", false, 55.0f), entry("t")}), SplitSize::fixed_first(90)),
                    tabs({"d"}), SplitSize::fixed_second(200)),
             {floating({"f", "g", "h"}, 2, {1, 2, 300, 200}), floating({"lone"})}),
      docked(stack({entry("only", false, 12.0f)})),
  };
  for (const Layout& l : layouts) {
    for (const PanelId& p : l.panels()) {
      SCOPED_TRACE(p + " in " + to_json(l).dump());
      // Taken before the close, because closing can remove the split, stack entry or window that
      // the location describes.
      auto loc = l.location_of(p);
      ASSERT_TRUE(loc);
      Layout closed = l;
      ASSERT_TRUE(closed.apply(Close{p}));
      ASSERT_TRUE(closed.restore(p, *loc));
      auto back = closed.location_of(p);
      ASSERT_TRUE(back);
      // Asking for the location again checks anchor, placement, size, stack state and siblings at
      // once; the panel list then checks the order of the panels.
      EXPECT_EQ(*back, *loc);
      EXPECT_EQ(closed.panels(), l.panels());
    }
  }
}

TEST(LayoutRestore, Refusals) {
  const Layout l = docked(hsplit(tabs({"a"}), tabs({"b", "c"})));
  auto loc_of_a = l.location_of("a");
  ASSERT_TRUE(loc_of_a);
  struct Case {
    const char* what;
    Layout layout;
    PanelId panel;
    Location location;
    DockError expected;
  };
  // The next three locations each differ from a valid one in a single field, so the refusal can be
  // traced to that field.
  Location bad_size = *loc_of_a;
  bad_size.size = SplitSize::ratio(1.5f);
  Location repeated = *loc_of_a;
  repeated.sibling = {"b", "b"};
  Location no_anchor_in_siblings = *loc_of_a;
  // The anchor has to be among the siblings; a's anchor is b, and this list names c alone.
  no_anchor_in_siblings.sibling = {"c"};
  // Positional fields: floating rect, anchor, placement, split size, stack state as open flag and
  // height, siblings.
  Location bad_height{std::nullopt, "b", TabPlacement{}, std::nullopt, std::pair{true, -1.0f}, {}};
  Location bad_rect{FloatRect{0, 0, -5, 5}, std::nullopt, TabPlacement{}, std::nullopt, std::nullopt, {}};
  Location floating_anchor_gone{FloatRect{0, 0, 5, 5}, "b", TabPlacement{}, std::nullopt, std::nullopt, {}};
  // Neither a rect nor an anchor: this stands for a panel that was the whole docked tree, so it
  // can be restored only while there is no root.
  Location alone{std::nullopt, std::nullopt, TabPlacement{}, std::nullopt, std::nullopt, {}};
  // The valid location fails in three rows because of the layout: a is already present, its anchor
  // b is gone, or b and c no longer make up one subtree, since x now sits beside c. In the
  // floating anchor row b exists but is docked, so there is no window to join.
  const Case cases[] = {
      {"present", l, "a", *loc_of_a, DockError::DuplicatePanel},
      {"siblings split apart", docked(hsplit(tabs({"b"}), hsplit(tabs({"c"}), tabs({"x"})))), "a", *loc_of_a,
       DockError::DestinationMissing},
      {"bad size", docked(tabs({"b", "c"})), "a", bad_size, DockError::InvalidGeometry},
      {"sibling repeated", docked(tabs({"b", "c"})), "a", repeated, DockError::UnsupportedPlacement},
      {"sibling lacks the anchor", docked(tabs({"b", "c"})), "a", no_anchor_in_siblings,
       DockError::UnsupportedPlacement},
      {"bad stack height", docked(tabs({"b"})), "a", bad_height, DockError::InvalidGeometry},
      {"bad floating rect", Layout{}, "a", bad_rect, DockError::InvalidGeometry},
      {"floating anchor not floating", docked(tabs({"b"})), "a", floating_anchor_gone, DockError::DestinationMissing},
      {"alone but a root exists", docked(tabs({"b"})), "a", alone, DockError::DestinationMissing},
      {"anchor gone", docked(tabs({"x"})), "a", *loc_of_a, DockError::DestinationMissing},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Layout after = c.layout;
    auto status = after.restore(c.panel, c.location);
    ASSERT_FALSE(status);
    EXPECT_EQ(status.error(), c.expected);
    // As with apply, a refused restore must leave the layout untouched.
    EXPECT_EQ(after, c.layout);
  }
}

}  // namespace
}  // namespace vl::ui::docking
