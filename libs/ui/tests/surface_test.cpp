/*
 * Plays pointer and key input frame by frame into a DockSurface and checks the edits, preview,
 * menu and plan that come back. The surface hands out actions, and the fixture leaves its layout
 * as it was, so later frames still start from the original sizes. A gesture's state lives in the
 * surface, which is why its frames must go to the same object in order. Targets are mostly
 * computed from a planned frame instead of fixed pixels. Sizing rules and the context menu are
 * tested by calling their functions directly.
 */
#include "ui/docking/surface.hpp"

#include <gtest/gtest.h>

#include <string>

#include "layout_builders.hpp"
#include "ui/docking/json.hpp"

namespace vl::ui::docking {
namespace {

using namespace test;
using namespace action;

// The desktop program's three panels: the document view cannot be touched.
class Host final : public DockHost {
 public:
  PanelPermissions permissions(const PanelId& p) const override {
    if (p == "canvas") return {false, false, false, false};
    return {};
  }
  std::string title(const PanelId& p) const override { return p; }
  // A fixed 7 points per character replaces font measuring, so tab positions are the same on every
  // machine: "tools" is 35 wide.
  float tab_text_width(const PanelId& p) const override { return 7.0f * float(p.size()); }
};

const Rect kScreen{0, 0, 1440, 920};

// Tools is 300 wide on the left, the inspector 330 on the right, and canvas takes what the two
// separators leave between them.
Layout workspace() {
  return docked(hsplit(tabs({"tools"}), hsplit(tabs({"canvas"}), tabs({"inspector"}), SplitSize::fixed_second(330)),
                       SplitSize::fixed_first(300)));
}

// The result refers into the plan, so the plan must outlive it. ADD_FAILURE records the miss
// without stopping, and the fallback to the first group needs a plan with at least one.
const GroupHit& group_of(const FramePlan& plan, const PanelId& panel) {
  for (const GroupHit& g : plan.groups)
    if (g.panel == panel) return g;
  ADD_FAILURE() << "no group for " << panel;
  return plan.groups.front();
}

Point centre(const Rect& r) { return {(r.min_x + r.max_x) / 2, (r.min_y + r.max_y) / 2}; }

// Ties one surface to one layout for a run of frames. Cases that must not inherit a press, drag or
// focus each make a new Gesture.
class Gesture {
 public:
  explicit Gesture(Layout l) : layout_(std::move(l)) {}

  FrameOutput frame(FrameInput in) { return surface_.frame(layout_, kScreen, kScreen, style_, host_, in); }
  // Runs a frame without input and takes its plan. The layout must be valid, because an invalid
  // one yields no plan to dereference.
  FramePlan plan() { return *frame({}).plan; }
  const DockSurface& surface() const { return surface_; }

  // Press at from, move to `to` over two frames, release there: the
  // actions of all four frames.
  std::vector<Action> drag(Point from, Point to, bool escape_midway = false) {
    std::vector<Action> all;
    auto add = [&](const FrameOutput& o) { all.insert(all.end(), o.actions.begin(), o.actions.end()); };
    // The leading values of FrameInput are the pointer, then pressed, down and released. Pressed
    // and released hold for a single frame, down for the whole time between them.
    add(frame({from, true, true}));
    const Point mid{(from.x + to.x) / 2, (from.y + to.y) / 2};
    FrameInput moving{mid, false, true};
    // Escape comes on the second of the four frames; the others still follow, so an action that
    // leaked out after the cancel would be collected too.
    moving.escape = escape_midway;
    add(frame(moving));
    add(frame({to, false, true}));
    add(frame({to, false, false, true}));
    return all;
  }

  Layout layout_;
  Host host_;
  DockStyle style_;
  DockSurface surface_;
};

TEST(DockSurface, DraggingToolsOntoTheInspector) {
  Gesture g(workspace());
  const FramePlan plan = g.plan();
  const GroupHit& tools = group_of(plan, "tools");
  const GroupHit& inspector = group_of(plan, "inspector");
  // Each tab is a pair whose second part is its rectangle. The references into `plan` hold because
  // it stays alive for the whole test.
  const Point from = centre(tools.tabs.front().second);
  const Rect r = inspector.rect;
  const float w = r.width(), h = r.height();
  const Rect inspector_tab = inspector.tabs.front().second;
  struct Case {
    const char* what;
    Point to;
    std::vector<Action> expected;
  };
  // A tenth of the way in from a side asks for a split there, the middle asks to join. In the tab
  // strip, 2 points into the tab means before it and 20 points past it means at the end. Canvas
  // accepts the side split but not joining, so a drop in its middle floats the panel instead,
  // keeping the pointer's horizontal offset from the group's left edge. Moving by one point still
  // counts as a click.
  const Case cases[] = {
      {"left edge", {r.min_x + 0.1f * w, r.min_y + 0.5f * h}, {Move{"tools", "inspector", SplitPlacement{Zone::Left}}}},
      {"right edge",
       {r.min_x + 0.9f * w, r.min_y + 0.5f * h},
       {Move{"tools", "inspector", SplitPlacement{Zone::Right}}}},
      {"top edge", {r.min_x + 0.5f * w, r.min_y + 0.1f * h}, {Move{"tools", "inspector", SplitPlacement{Zone::Top}}}},
      {"bottom edge",
       {r.min_x + 0.5f * w, r.min_y + 0.9f * h},
       {Move{"tools", "inspector", SplitPlacement{Zone::Bottom}}}},
      {"centre", centre(r), {Move{"tools", "inspector", SplitPlacement{Zone::Center}}}},
      {"tab strip after the tab",
       {inspector_tab.max_x + 20, centre(inspector_tab).y},
       {Move{"tools", "inspector", TabPlacement{}}}},
      {"tab strip before the tab",
       {inspector_tab.min_x + 2, centre(inspector_tab).y},
       {Move{"tools", "inspector", TabPlacement{"inspector"}}}},
      {"edge of the document view",
       {group_of(plan, "canvas").rect.min_x + 5, 400},
       {Move{"tools", "canvas", SplitPlacement{Zone::Left}}}},
      {"centre of the document view floats under the pointer",
       centre(group_of(plan, "canvas").rect),
       {Float{"tools",
              {centre(group_of(plan, "canvas").rect).x - (from.x - tools.rect.min_x), 0, tools.rect.width(),
               tools.rect.height()}}}},  // as tall as the screen: kept at its top
      {"a click activates", {from.x + 1, from.y}, {Activate{"tools"}}},
      {"back into its own group does nothing", centre(tools.rect), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Gesture fresh(workspace());
    std::vector<Action> got = fresh.drag(from, c.to);
    EXPECT_EQ(got, c.expected) << (got.empty() ? std::string("none") : to_json(got.front()).dump());
    EXPECT_FALSE(fresh.surface_.tab_drag());
    for (const Action& a : got) {
      // Applies the action to a copy, with the host as the policy, so that what the surface offers
      // is also what apply permits.
      Layout copy = fresh.layout_;
      EXPECT_TRUE(copy.apply(a, fresh.host_)) << "the surface returned an edit that fails";
    }
  }
  Gesture escaped(workspace());
  EXPECT_TRUE(escaped.drag(from, centre(r), true).empty());
}

TEST(DockSurface, PreviewWhileDragging) {
  Gesture g(workspace());
  const FramePlan plan = g.plan();
  const Point from = centre(group_of(plan, "tools").tabs.front().second);
  const Rect r = group_of(plan, "inspector").rect;
  g.frame({from, true, true});
  // The pointer is 5 points inside the inspector's left edge, so the preview covers its left half.
  // The button is still down, and no edit may come out before the release.
  FrameOutput o = g.frame({Point{r.min_x + 5, r.min_y + r.height() / 2}, false, true});
  ASSERT_TRUE(o.preview);
  EXPECT_EQ(*o.preview, (Rect{r.min_x, r.min_y, r.min_x + r.width() / 2, r.max_y}));
  EXPECT_TRUE(o.actions.empty());
}

TEST(DockSurface, SeparatorsByPointerAndKeys) {
  Gesture g(workspace());
  const FramePlan plan = g.plan();
  const SeparatorPlan* root = nullptr;
  // A separator is identified by the path to its split, and the empty path is the root's.
  for (const SeparatorPlan& s : plan.separators)
    if (s.path.empty()) root = &s;
  ASSERT_TRUE(root);
  EXPECT_FLOAT_EQ(root->rects.first_length, 300);
  const Point on = centre(root->rect);
  EXPECT_EQ(g.surface().active_separator(), std::nullopt);
  g.frame({on, true, true});
  // An optional holding an empty path means the root separator is active, which is different from
  // nullopt, meaning none is.
  EXPECT_EQ(g.surface().active_separator(), std::optional<std::vector<bool>>(std::vector<bool>{}));
  FrameOutput moved = g.frame({Point{on.x + 10, on.y}, false, true});
  ASSERT_EQ(moved.actions.size(), 1u);
  // The pointer moved 10 points from where it was pressed, so the first side goes from 300 to 310.
  // The edit comes during the drag, without waiting for the release.
  EXPECT_EQ(moved.actions[0], (Action{ResizeSplit{{}, SplitSize::fixed_first(310)}}));
  g.frame({Point{on.x + 10, on.y}, false, false, true});
  // The pressed separator keeps keyboard focus: arrows move it 8 points.
  FrameInput key{Point{on.x + 10, on.y}};
  key.left = true;
  // The layout still says 300, since the resize to 310 was not applied, so one step left gives 300
  // - 8 = 292 and not 302.
  FrameOutput keyed = g.frame(key);
  ASSERT_EQ(keyed.actions.size(), 1u);
  EXPECT_EQ(keyed.actions[0], (Action{ResizeSplit{{}, SplitSize::fixed_first(292)}}));
  EXPECT_EQ(g.surface().active_separator(), std::optional<std::vector<bool>>(std::vector<bool>{}))
      << "it keeps the keys after the release";
  EXPECT_TRUE(g.surface().takes_arrow_keys());
  g.frame({Point{5, 5}, true, true});  // a press elsewhere takes them away
  EXPECT_EQ(g.surface().active_separator(), std::nullopt);
  EXPECT_FALSE(g.surface().takes_arrow_keys());
}

TEST(DockSurface, Stacks) {
  struct Case {
    const char* what;
    Layout layout;
    std::vector<float> entry_heights;
    std::size_t handles;
  };
  // Without room for the three entries, 60 points are split into 20 each and there is no handle to
  // drag. With 400 points two open entries get 200 each, while a collapsed one takes its 26-point
  // header and leaves 374.
  const Case cases[] = {
      {"three entries in 60 points", docked(stack({entry("a"), entry("b"), entry("c")})), {20, 20, 20}, 0},
      {"two open entries share the rest", docked(stack({entry("a"), entry("b")})), {200, 200}, 1},
      {"a collapsed entry keeps its header", docked(stack({entry("a"), entry("b", false)})), {374, 26}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Host host;
    // The area follows from the number of entries in the row: three get 60 points, two get 400.
    const float height = c.entry_heights.size() == 3 ? 60 : 400;
    auto plan = plan_frame(c.layout, {0, 0, 300, height}, kScreen, DockStyle{}, host);
    ASSERT_TRUE(plan);
    ASSERT_EQ(plan->groups.size(), c.entry_heights.size());
    for (std::size_t i = 0; i < c.entry_heights.size(); ++i)
      EXPECT_FLOAT_EQ(plan->groups[i].rect.height(), c.entry_heights[i]);
    EXPECT_EQ(plan->stack_handles.size(), c.handles);
  }
  // Dragging the handle moves weight from one entry to the next; the sum stays.
  Gesture g(docked(stack({entry("a"), entry("b")})));
  // Calls the surface directly, because Gesture::frame uses the whole screen as the area. The 300
  // by 400 area has to be the same in each of the three calls, or the handle would not be where
  // the pointer presses.
  const FramePlan plan = *g.surface_.frame(g.layout_, {0, 0, 300, 400}, kScreen, g.style_, g.host_, {}).plan;
  const Point on = centre(plan.stack_handles.at(0).rect);
  g.surface_.frame(g.layout_, {0, 0, 300, 400}, kScreen, g.style_, g.host_, {on, true, true});
  // Far beyond the end of the stack, to show that the second entry is held at 1 or more instead of
  // reaching zero or going negative.
  FrameOutput o = g.surface_.frame(g.layout_, {0, 0, 300, 400}, kScreen, g.style_, g.host_,
                                   {Point{on.x, on.y + 5000}, false, true});
  ASSERT_EQ(o.actions.size(), 2u);
  // std::get throws if the surface returns another kind of action, which fails the test.
  const auto& first = std::get<ResizeStack>(o.actions[0]);
  const auto& second = std::get<ResizeStack>(o.actions[1]);
  EXPECT_FLOAT_EQ(*first.height + *second.height, 80);
  EXPECT_GE(*second.height, 1);
}

TEST(DockSurface, FloatingWindowMoveAndEscape) {
  Gesture g(docked(tabs({"canvas"}), {floating({"tools"}, 0, {100, 100, 300, 200})}));
  const FramePlan plan = g.plan();
  ASSERT_EQ(plan.windows.size(), 1u);
  ASSERT_TRUE(plan.windows[0].move_grip);
  const Point grip = centre(*plan.windows[0].move_grip);
  g.frame({grip, true, true});
  // The window follows the pointer's movement of (30, 5): its corner goes from (100, 100) to (130,
  // 105), and its size stays.
  FrameOutput moved = g.frame({Point{grip.x + 30, grip.y + 5}, false, true});
  ASSERT_EQ(moved.actions.size(), 1u);
  EXPECT_EQ(moved.actions[0], (Action{MoveFloating{"tools", {130, 105, 300, 200}}}));
  FrameInput escape{Point{grip.x + 30, grip.y + 5}, false, true};
  escape.escape = true;
  // A move has already been handed out by now, so cancelling cannot just stop: it needs another
  // edit that names the starting rectangle.
  FrameOutput back = g.frame(escape);
  ASSERT_EQ(back.actions.size(), 1u);
  EXPECT_EQ(back.actions[0], (Action{MoveFloating{"tools", {100, 100, 300, 200}}}));
}

TEST(DockSurface, OverlappingWindowsFollowTheToolkitsOrder) {
  // The inspector's move grip lies inside the tools window.
  const Layout two = docked(tabs({"canvas"}), {floating({"tools"}, 0, {100, 100, 300, 300}),
                                               floating({"inspector"}, 0, {200, 200, 300, 300})});
  // 6 points right of and 13 below the inspector window's corner, and also well within tools,
  // which spans 100 to 400 each way. Which window gets the press therefore depends on the order
  // alone.
  const Point grip{206, 213};
  struct Case {
    const char* what;
    std::vector<PanelId> order;
    std::vector<PanelId> back_to_front;
    std::vector<Action> drag;
  };
  // Dragging by 20 points each way takes the corner from 200 to 220.
  const std::vector<Action> moves_inspector{MoveFloating{"inspector", {220, 220, 300, 300}}};
  // `order` runs from back to front. Names in it without a window are ignored, and a window it
  // does not name goes in front of those it does. When tools is in front, the press lands on tools
  // instead, and dragging from there gives no action.
  const Case cases[] = {
      {"none known: the layout's order", {}, {"tools", "inspector"}, moves_inspector},
      {"tools in front covers the grip", {"inspector", "tools"}, {"inspector", "tools"}, {}},
      {"inspector in front", {"tools", "inspector"}, {"tools", "inspector"}, moves_inspector},
      {"a window not known yet is in front", {"tools"}, {"tools", "inspector"}, moves_inspector},
      {"unknown panels are passed over", {"canvas", "inspector", "elsewhere", "tools"}, {"inspector", "tools"}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Gesture g(two);
    auto at = [&](Point p, bool pressed, bool down, bool released = false) {
      FrameInput in{p, pressed, down, released};
      // The order is part of every frame's input, so it has to be passed on each one of the
      // gesture.
      in.window_order = c.order;
      return g.frame(in);
    };
    const FrameOutput first = at(grip, true, true);
    std::vector<PanelId> shown;
    for (const WindowPlan& w : first.plan->windows) shown.push_back(w.active);
    EXPECT_EQ(shown, c.back_to_front);
    const FrameOutput moved = at({grip.x + 20, grip.y + 20}, false, true);
    at({grip.x + 20, grip.y + 20}, false, false, true);
    EXPECT_EQ(moved.actions, c.drag);
  }
}

TEST(DockSurface, TabsTakeTheKeyboardWhenAsked) {
  struct Case {
    const char* what;
    std::optional<PanelId> asked;
    FrameInput then;  // the frame after the request
    std::optional<PanelId> focused;
    std::vector<Action> actions;
  };
  FrameInput activate;
  activate.activate = true;
  // Copied from `activate`, so this frame has both keys set. The expected result, no action and no
  // focus, shows that Escape wins.
  FrameInput escape = activate;
  escape.escape = true;
  // The point lies over canvas, between the 300 points of tools and the 330 of the inspector.
  const FrameInput press_elsewhere{Point{700, 500}, true, true, false, false, false, false, false, false, true};
  const Case cases[] = {
      {"Enter or Space shows the panel", "inspector", activate, "inspector", {Activate{"inspector"}}},
      {"nothing pressed", "tools", {}, "tools", {}},
      {"a press elsewhere takes the keyboard away", "tools", press_elsewhere, std::nullopt, {}},
      {"Escape takes it away", "tools", escape, std::nullopt, {}},
      {"the document view has no tab", "canvas", activate, std::nullopt, {}},
      {"nor has a panel not in the layout", "elsewhere", activate, std::nullopt, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Gesture g(workspace());
    FrameInput ask;
    ask.focus_tab = c.asked;
    // Asking for focus does not by itself show the panel or make any other edit; that takes the
    // key in the following frame.
    EXPECT_TRUE(g.frame(ask).actions.empty());
    EXPECT_FALSE(g.surface().takes_arrow_keys()) << "arrows stay with the page";
    EXPECT_EQ(g.frame(c.then).actions, c.actions);
    EXPECT_EQ(g.surface().focused_tab(), c.focused);
  }
}

TEST(DockSurface, WindowsWithinScreenAndMinimums) {
  Host host;
  // One window far larger than the screen, which is cut down to it, and one far too small, which
  // is raised to 40 by 66.
  const Layout huge = docked(tabs({"canvas"}),
                             {floating({"tools"}, 0, {0, 0, 5000, 5000}), floating({"inspector"}, 0, {10, 10, 5, 5})});
  auto plan = plan_frame(huge, kScreen, kScreen, DockStyle{}, host);
  ASSERT_TRUE(plan);
  ASSERT_EQ(plan->windows.size(), 2u);
  EXPECT_EQ(plan->windows[0].rect, kScreen);
  EXPECT_FLOAT_EQ(plan->windows[1].rect.width(), 40);
  EXPECT_FLOAT_EQ(plan->windows[1].rect.height(), 66);  // the panel minimum plus the tab bar
}

// The program's three panels at a 200 % interface: side panels at least 480
// and 520 wide, at most 1040, the document view at least 320 each way.
class ScaledHost final : public DockHost {
 public:
  PanelPermissions permissions(const PanelId& p) const override { return plain_.permissions(p); }
  std::string title(const PanelId& p) const override { return p; }
  float tab_text_width(const PanelId& p) const override { return 14.0f * float(p.size()); }
  // Least width and height, then greatest width and height. Canvas has no upper limit, so it can
  // take up what the side panels may not.
  SizeLimits limits(const PanelId& p) const override {
    if (p == "canvas") return {320, 320, kUnbounded, kUnbounded};
    if (p == "tools") return {480, 240, 1040, kUnbounded};
    return {520, 240, 1040, kUnbounded};
  }

 private:
  // Held as a member to reuse its permissions, since Host is final and cannot be derived from.
  Host plain_;
};

TEST(DockSurface, DocumentViewKeepsItsShareWhenMinimumsDoNotFit) {
  DockStyle style;
  style.header_height = 52;
  style.gap = 8;
  style.min_panel_size = 192;
  const Layout three = workspace();
  struct Case {
    const char* what;
    Layout layout;
    Rect area;
    Rect canvas;
  };
  // Separators of 8 come off first. For the 100-point window, 92 are left against needs of 480 +
  // 848, so tools gets 92 x 480 / 1328 = 33.25 and canvas starts at 41.25; of the remaining 58.75
  // less 8, canvas gets 320 / 840, or 19.33. In the last row the ratio would give the inspector
  // 1593.6 of 1992; it is held at 1040, and canvas ends at 2000 - 1040 - 8 = 952.
  const Case cases[] = {
      // 1400 available: tools raised to 480, the inspector to 520.
      {"the side panels at their minimums", three, {0, 0, 1408, 808}, {488, 0, 880, 808}},
      // 992 available against 480 + 848: tools 992 x 480 / 1328; the rest,
      // less its separator, shared 320 : 520.
      {"both splits shrink by their factor", three, {0, 0, 1000, 808}, {366.5542f, 0, 604.8193f, 808}},
      {"a sliver of a window", three, {0, 0, 100, 400}, {41.2530f, 0, 60.5852f, 400}},
      // 392 available against 292 (240 and the tab bar) + 320.
      {"below the tools panel in a low area",
       docked(vsplit(tabs({"tools"}), tabs({"canvas"}))),
       {0, 0, 800, 400},
       {0, 195.0327f, 800, 400}},
      {"beside the inspector held at its maximum",
       docked(hsplit(tabs({"canvas"}), tabs({"inspector"}), SplitSize::ratio(0.2f))),
       {0, 0, 2000, 800},
       {0, 0, 952, 800}},
  };
  const ScaledHost host;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto plan = plan_frame(c.layout, c.area, c.area, style, host);
    ASSERT_TRUE(plan);
    const BodyPlan* canvas = nullptr;
    for (const BodyPlan& b : plan->bodies)
      if (b.panel == "canvas") canvas = &b;
    ASSERT_TRUE(canvas) << "the document view was dropped";
    // The expected values are rounded to four decimals, hence a tolerance instead of exact
    // equality.
    EXPECT_NEAR(canvas->rect.min_x, c.canvas.min_x, 1e-3);
    EXPECT_NEAR(canvas->rect.min_y, c.canvas.min_y, 1e-3);
    EXPECT_NEAR(canvas->rect.max_x, c.canvas.max_x, 1e-3);
    EXPECT_NEAR(canvas->rect.max_y, c.canvas.max_y, 1e-3);
    // Each panel here has a group to itself and is shown, so the number of bodies must match the
    // number of panels.
    EXPECT_EQ(plan->bodies.size(), c.layout.panels().size()) << "every panel keeps a body";
  }
}

TEST(DockSurface, ClicksOnButtonsAndGrips) {
  // A click on a stack entry's collapse button folds it.
  {
    Gesture g(docked(stack({entry("tools"), entry("inspector")})));
    const FramePlan plan = g.plan();
    ASSERT_EQ(plan.collapses.size(), 2u);
    const Point on = centre(plan.collapses[1].rect);
    // A drag with equal ends is a plain click. The entry is open, so the button asks for it to be
    // closed.
    EXPECT_EQ(g.drag(on, on), (std::vector<Action>{SetStackOpen{"inspector", false}}));
  }
  // A bar too narrow for its tabs gets an overflow button listing the rest.
  {
    // At 7 points per character the five names need 182 points for their text alone, more than the
    // 120 the group has.
    Gesture g(docked(hsplit(tabs({"canvas"}), tabs({"alpha", "beta", "gamma", "delta", "epsilon"}, 0),
                            SplitSize::fixed_second(120))));
    const FramePlan plan = g.plan();
    ASSERT_EQ(plan.overflows.size(), 1u);
    const Point on = centre(plan.overflows[0].rect);
    g.frame({on, true, true});
    // The menu comes with the release, not the press, and its first item shows the first hidden
    // tab.
    FrameOutput o = g.frame({on, false, false, true});
    ASSERT_TRUE(o.menu);
    ASSERT_FALSE(o.menu->empty());
    EXPECT_EQ(o.menu->front().action, (std::optional<Action>{Activate{plan.overflows[0].hidden.front()}}));
  }
  // Shrinking a floating window stops at 40 x (header + 20) and its panels' minimums.
  {
    Gesture g(docked(tabs({"canvas"}), {floating({"tools"}, 0, {100, 100, 300, 200})}));
    const FramePlan plan = g.plan();
    const Point grip = centre(plan.windows.at(0).resize_grip);
    g.frame({grip, true, true});
    FrameOutput o = g.frame({Point{grip.x - 1000, grip.y - 1000}, false, true});
    ASSERT_EQ(o.actions.size(), 1u);
    // Width stops at 40. For the height, header plus 20 gives 46, but the panel's minimum of 40
    // under the 26-point tab bar gives 66, and the larger applies. The top left corner stays put.
    EXPECT_EQ(o.actions[0], (Action{MoveFloating{"tools", {100, 100, 40, 66}}}));
  }
}

TEST(DockSurface, NothingIsDrawnForAnInvalidLayout) {
  // The same panel twice makes the layout invalid. Gesture::plan cannot be used here, as there is
  // no plan to take.
  Gesture g(docked(tabs({"tools", "tools"})));
  FrameOutput o = g.frame({Point{10, 10}, true, true});
  EXPECT_FALSE(o.plan);
  EXPECT_TRUE(o.actions.empty());
  EXPECT_FALSE(g.surface_.tab_drag());
}

TEST(DockSurface, ContextMenu) {
  Host host;
  const Layout l = workspace();
  auto menu = tab_context_menu(l, "tools", {0, 0, 300, 920}, kScreen, DockStyle{}, host);
  ASSERT_EQ(menu.size(), 3u);
  EXPECT_EQ(menu[0].label, "Float panel");
  // The floated panel keeps its group's size and moves 24 points to the right. At 920 points it is
  // as tall as the screen, so its top stays at 0.
  EXPECT_EQ(menu[0].action, (std::optional<Action>{Float{"tools", {24, 0, 300, 920}}}));
  EXPECT_EQ(menu[1].label, "Move to group");
  ASSERT_EQ(menu[1].submenu.size(), 1u);  // the document view is not joinable
  EXPECT_EQ(menu[1].submenu[0].action, (std::optional<Action>{Move{"tools", "inspector", TabPlacement{}}}));
  EXPECT_EQ(menu[2].action, (std::optional<Action>{Close{"tools"}}));
  // Canvas is granted no permission, so there is nothing to offer and the menu is empty.
  EXPECT_TRUE(tab_context_menu(l, "canvas", {0, 0, 10, 10}, kScreen, DockStyle{}, host).empty());
}

}  // namespace
}  // namespace vl::ui::docking
