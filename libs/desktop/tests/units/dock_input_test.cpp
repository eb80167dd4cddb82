// The docking surface in the application under a test window: the Tools
// tab dragged onto each zone of the Inspector, a separator dragged, a drag
// given up with Escape and the tab's context menu, each seen in the
// workspace the application keeps.
#include <gtest/gtest.h>

#include "app_window_fixture.hpp"
#include "support/open_save.hpp"
#include "testkit/small_pdfs.hpp"
#include "ui/docking/json.hpp"

namespace vl::desktop {
namespace {

using ui::docking::Point;
namespace dock = ui::docking;

// The central area of a 1440 x 920 window: below the toolbar, inside the
// margins.
constexpr float kRight = 1432, kBottom = 912;

class DockInput : public test::AppWindowFixture {
 protected:
  void SetUp() override {
    ASSERT_TRUE(
        test::open_pdf_bytes(app_, "two.pdf", std::nullopt, testkit::pdf(testkit::document("", 2)), std::nullopt).ok());
    ASSERT_TRUE(
        docking::apply_dock_layout(app_.settings().docking, false, {{"operation", "open"}, {"panel", "inspector"}})
            .ok());
    settle();
  }
  // The rectangle of the tab of that title.
  ui::Rect tab(const std::string& title) {
    for (const auto& [id, node] : app_.tree().nodes)
      if (node.role == "Tab" && node.label == title && node.rect)
        return {(*node.rect)[0], (*node.rect)[1], (*node.rect)[2], (*node.rect)[3]};
    ADD_FAILURE() << "no tab " << title;
    return {};
  }
  std::optional<a11y::NodeId> widget(const std::string& role, const std::string& label) {
    for (const auto& [id, node] : app_.tree().nodes)
      if (node.role == role && node.label == label) return id;
    return std::nullopt;
  }
  // What happens before the button is released.
  enum class Before { Release, Escape, FocusLost };
  void drag(Point from, Point to, Before before = Before::Release) {
    send({shell::PointerMoved{from.x, from.y}});
    send({shell::PointerButtonEvent{from.x, from.y, shell::PointerButton::Primary, true, {}}});
    for (int i = 1; i <= 4; ++i)
      send({shell::PointerMoved{from.x + (to.x - from.x) * float(i) / 4, from.y + (to.y - from.y) * float(i) / 4}});
    if (before == Before::Escape)
      send({shell::KeyEvent{shell::Key::Escape, true, false, {}},
            shell::KeyEvent{shell::Key::Escape, false, false, {}}});
    if (before == Before::FocusLost) send({shell::FocusChanged{false}});
    send({shell::PointerButtonEvent{to.x, to.y, shell::PointerButton::Primary, false, {}}});
    if (before == Before::FocusLost) send({shell::FocusChanged{true}});
  }
  void press(shell::Key key) {
    send({shell::KeyEvent{key, true, false, {}}});
    send({shell::KeyEvent{key, false, false, {}}});
  }
  static Point middle(const ui::Rect& r) { return {(r.min_x + r.max_x) / 2, (r.min_y + r.max_y) / 2}; }
  const docking::Workspace& workspace() { return app_.settings().docking.workspace; }
  docking::Workspace& workspace_mut() { return app_.settings().docking.workspace; }
};

TEST_F(DockInput, ToolsTabOntoEachZoneOfTheInspector) {
  const docking::Workspace start = workspace();
  const ui::Rect tools = tab("Tools");
  const ui::Rect inspector_tab = tab("Inspector");
  // The inspector's group runs from its tab to the area's corner.
  const ui::Rect group{inspector_tab.min_x, inspector_tab.min_y, kRight, kBottom};
  const float w = group.width(), h = group.height();
  struct Case {
    const char* what;
    Point to;
    dock::Placement placement;
  };
  const Case cases[] = {
      {"left edge", {group.min_x + w * 0.1f, group.min_y + h / 2}, dock::SplitPlacement{dock::Zone::Left}},
      {"right edge", {group.max_x - w * 0.1f, group.min_y + h / 2}, dock::SplitPlacement{dock::Zone::Right}},
      {"top edge", {group.min_x + w / 2, group.min_y + h * 0.1f}, dock::SplitPlacement{dock::Zone::Top}},
      {"bottom edge", {group.min_x + w / 2, group.max_y - h * 0.1f}, dock::SplitPlacement{dock::Zone::Bottom}},
      {"centre", middle(group), dock::SplitPlacement{dock::Zone::Center}},
      {"tab strip", {inspector_tab.max_x + 20, middle(inspector_tab).y}, dock::TabPlacement{}},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(docking::apply_dock_layout(app_.settings().docking, true, nullptr).ok());
    settle();
    ASSERT_EQ(workspace(), start) << c.what;
    docking::Workspace expected = start;
    ASSERT_TRUE(expected.apply_action(dock::action::Move{"tools", "inspector", c.placement}).ok()) << c.what;
    ASSERT_NE(expected, start) << c.what;
    drag(middle(tools), c.to);
    EXPECT_EQ(workspace(), expected) << c.what << ": " << docking::to_json(workspace()).dump();
  }
}

TEST_F(DockInput, ReleasingOverTheOwnGroupOrAfterEscapeOrFocusLossChangesNothing) {
  const docking::Workspace start = workspace();
  const ui::Rect tools = tab("Tools");
  drag(middle(tools), {middle(tools).x, 400});  // inside its own group: no target, not floated
  EXPECT_EQ(workspace(), start);
  drag(middle(tools), {1300, 400}, Before::Escape);
  EXPECT_EQ(workspace(), start);
  drag(middle(tools), {1300, 400}, Before::FocusLost);  // another window came to the front
  EXPECT_EQ(workspace(), start);
  drag(middle(tools), {1300, 400});  // the same drag kept: the tab floats
  EXPECT_NE(workspace(), start);
  ASSERT_TRUE(docking::apply_dock_layout(app_.settings().docking, true, nullptr).ok());
  settle();
  ASSERT_EQ(workspace(), start);
  drag(middle(tools), {middle(tools).x + 1, middle(tools).y});  // a click: the tab is shown
  EXPECT_EQ(workspace(), start);
}

TEST_F(DockInput, SeparatorDragResizesTheSplit) {
  // The separator between the tools column (272 wide) and the document.
  const std::optional<a11y::NodeId> separator = widget("Separator", "Resize panels");
  ASSERT_TRUE(separator);
  const auto r = *app_.tree().nodes.at(*separator).rect;
  const Point from{(r[0] + r[2]) / 2, 500};
  drag(from, {from.x + 40, 500});
  const auto& root = std::get<dock::Split>(workspace().layout.root->value);
  EXPECT_EQ(root.size, ui::SplitSize::fixed_first(312));
  // The dragged separator keeps the arrow keys along its axis: 8 points a
  // press, and the page stays where it is.
  press(shell::Key::ArrowRight);
  EXPECT_EQ(std::get<dock::Split>(workspace().layout.root->value).size, ui::SplitSize::fixed_first(320));
  EXPECT_EQ(app_.documents().back().canvas.current_page, 0u);
  // A click elsewhere gives them back to the canvas.
  send({shell::PointerMoved{700, 20}});
  send({shell::PointerButtonEvent{700, 20, shell::PointerButton::Primary, true, {}}});
  send({shell::PointerButtonEvent{700, 20, shell::PointerButton::Primary, false, {}}});
  press(shell::Key::ArrowRight);
  EXPECT_EQ(std::get<dock::Split>(workspace().layout.root->value).size, ui::SplitSize::fixed_first(320));
  EXPECT_EQ(app_.documents().back().canvas.current_page, 1u);
  // Past the tools panel's widest, 520: held there.
  drag({from.x + 48, 500}, {from.x + 600, 500});
  EXPECT_EQ(std::get<dock::Split>(workspace().layout.root->value).size, ui::SplitSize::fixed_first(520));
}

TEST_F(DockInput, ClosingTheSidePanelOnTheCommentsIsRemembered) {
  const auto close_inspector = [&] {
    const Point at = middle(tab("Inspector"));
    send({shell::PointerMoved{at.x, at.y}});
    send({shell::PointerButtonEvent{at.x, at.y, shell::PointerButton::Secondary, true, {}}});
    send({shell::PointerButtonEvent{at.x, at.y, shell::PointerButton::Secondary, false, {}}});
    // The menu's entry, not the Tools panel's own close button of that text.
    const std::optional<a11y::NodeId> entry = widget("MenuItem", "Close panel");
    ASSERT_TRUE(entry);
    send({shell::WidgetAction{shell::WidgetActionKind::Click, *entry}});
    ASSERT_FALSE(app_.settings().docking.right_panel);
  };
  // Set as ui.set sets it, also for tabs whose body is drawn elsewhere.
  const auto show = [&](std::optional<RightPanel> panel) {
    app_.settings().docking.right_panel = panel;
    settle();
  };
  show(RightPanel::Bookmarks);
  close_inspector();
  EXPECT_FALSE(app_.settings().comments_panel_closed) << "closed on the bookmarks";
  show(RightPanel::Comments);
  show(std::nullopt);
  EXPECT_FALSE(app_.settings().comments_panel_closed) << "closed from outside, not by the user";
  show(RightPanel::Comments);
  close_inspector();
  EXPECT_TRUE(app_.settings().comments_panel_closed);
}

TEST_F(DockInput, ContextMenuFloatsTheTab) {
  const ui::Rect tools = tab("Tools");
  const Point at = middle(tools);
  const auto open_menu = [&] {
    send({shell::PointerMoved{at.x, at.y}});
    send({shell::PointerButtonEvent{at.x, at.y, shell::PointerButton::Secondary, true, {}}});
    send({shell::PointerButtonEvent{at.x, at.y, shell::PointerButton::Secondary, false, {}}});
  };
  // While the menu is open a press only closes it: no drag starts.
  open_menu();
  ASSERT_TRUE(widget("MenuItem", "Float panel"));
  const docking::Workspace before = workspace();
  drag(at, {1300, 850});
  EXPECT_EQ(workspace(), before);
  EXPECT_FALSE(widget("MenuItem", "Float panel"));

  open_menu();
  EXPECT_TRUE(widget("MenuItem", "Close panel"));
  const std::optional<a11y::NodeId> move_to = widget("Menu", "Move to group");
  ASSERT_TRUE(move_to);
  send({shell::WidgetAction{shell::WidgetActionKind::Click, *move_to}});
  EXPECT_TRUE(widget("MenuItem", "Inspector")) << "offered under Move to group";
  const std::optional<a11y::NodeId> float_entry = widget("MenuItem", "Float panel");
  ASSERT_TRUE(float_entry);
  send({shell::WidgetAction{shell::WidgetActionKind::Click, *float_entry}});
  // The tools group (56, 94)..(328, 912), right of the rail and under the
  // two top bars, moved 24 points, kept on screen.
  ASSERT_EQ(workspace().layout.floating.size(), 1u);
  EXPECT_EQ(workspace().layout.floating[0].rect, (dock::FloatRect{80, 102, 272, 818}));
  const ui::Rect floating = tab("Tools");
  EXPECT_EQ(floating.min_x, 80 + 12) << "after the window's move grip";
  EXPECT_EQ(floating.min_y, 102);
}

}  // namespace
}  // namespace vl::desktop

namespace vl::desktop {
namespace {

TEST_F(DockInput, FloatingWindowMovesByItsGripAndGrowsByItsCorner) {
  const dock::Json floated{{"action", {{"Float", {{"panel", "tools"}, {"rect", {400, 200, 300, 400}}}}}}};
  ASSERT_TRUE(docking::apply_dock_layout(app_.settings().docking, false, floated).ok());
  settle();
  ASSERT_EQ(workspace().layout.floating.size(), 1u);
  // The move grip is the header's first 12 points.
  drag({406, 213}, {456, 263});
  EXPECT_EQ(workspace().layout.floating[0].rect, (dock::FloatRect{450, 250, 300, 400}));
  // The resize grip is the bottom-right 12 x 12 points.
  drag({744, 644}, {794, 614});
  EXPECT_EQ(workspace().layout.floating[0].rect, (dock::FloatRect{450, 250, 350, 370}));
  // Never narrower than the tools panel allows.
  drag({794, 614}, {500, 614});
  EXPECT_EQ(workspace().layout.floating[0].rect, (dock::FloatRect{450, 250, 240, 370}));
  // A move cut short by the window losing the focus goes back.
  drag({456, 263}, {556, 363}, Before::FocusLost);
  EXPECT_EQ(workspace().layout.floating[0].rect, (dock::FloatRect{450, 250, 240, 370}));
}

// Where two floating windows overlap the pointer takes the one drawn in
// front, which is the one clicked last, not the one last in the layout.
TEST_F(DockInput, OverlappingWindowsTakeThePointerInTheirDrawingOrder) {
  for (const auto& [panel, rect] :
       {std::pair{"tools", std::array{400, 200, 300, 400}}, std::pair{"inspector", std::array{500, 300, 300, 400}}}) {
    const dock::Json floated{{"action", {{"Float", {{"panel", panel}, {"rect", rect}}}}}};
    ASSERT_TRUE(docking::apply_dock_layout(app_.settings().docking, false, floated).ok()) << panel;
  }
  settle();
  ASSERT_EQ(workspace().layout.floating.size(), 2u);
  const auto rect_of = [&](const std::string& panel) {
    for (const dock::Floating& f : workspace().layout.floating)
      if (f.panels.front() == panel) return f.rect;
    ADD_FAILURE() << "no window of " << panel;
    return dock::FloatRect{};
  };
  const auto click = [&](Point p) {
    send({shell::PointerMoved{p.x, p.y}});
    send({shell::PointerButtonEvent{p.x, p.y, shell::PointerButton::Primary, true, {}}});
    send({shell::PointerButtonEvent{p.x, p.y, shell::PointerButton::Primary, false, {}}});
  };
  // The inspector came last, in front: its move grip, over the tools
  // window, moves it.
  drag({506, 313}, {516, 323});
  EXPECT_EQ(rect_of("inspector"), (dock::FloatRect{510, 310, 300, 400}));
  // A click on the tools window where nothing covers it brings it to the
  // front, over the inspector's grip, which then takes nothing.
  click({450, 500});
  drag({516, 323}, {566, 373});
  EXPECT_EQ(rect_of("inspector"), (dock::FloatRect{510, 310, 300, 400}));
  EXPECT_EQ(rect_of("tools"), (dock::FloatRect{400, 200, 300, 400}));
  // And a click on the inspector's own corner puts it back in front.
  click({790, 690});
  drag({516, 323}, {526, 333});
  EXPECT_EQ(rect_of("inspector"), (dock::FloatRect{520, 320, 300, 400}));
}

// The floating window's grips and a stack entry's collapse button are in
// the accessibility tree where they are drawn; a click action on the
// collapse button folds the entry and the tree then shows it off.
TEST_F(DockInput, GripsAndCollapseButtonsAreInTheTree) {
  const dock::Json floated{{"action", {{"Float", {{"panel", "inspector"}, {"rect", {400, 200, 300, 400}}}}}}};
  ASSERT_TRUE(docking::apply_dock_layout(app_.settings().docking, false, floated).ok());
  settle();
  const auto node = [&](const std::string& role, const std::string& label) -> const a11y::Node* {
    const std::optional<a11y::NodeId> id = widget(role, label);
    return id ? &app_.tree().nodes.at(*id) : nullptr;
  };
  const a11y::Node* move = node("Button", "Move to group");
  const a11y::Node* resize = node("Button", "Resize panel window");
  ASSERT_TRUE(move && resize);
  EXPECT_EQ(move->rect, (std::array<float, 4>{400, 200, 412, 226}));
  EXPECT_EQ(resize->rect, (std::array<float, 4>{688, 588, 700, 600}));

  // The side panels stacked on the left of the document view.
  workspace_mut().layout =
      dock::Layout{dock::Node{dock::Split{
                       ui::SplitAxis::Horizontal, ui::SplitSize::fixed_first(300),
                       dock::Node{dock::Stack{{{"tools", true, std::nullopt}, {"inspector", true, std::nullopt}}}},
                       dock::Node{dock::Tabs{{"canvas"}, 0}}}},
                   {}};
  ASSERT_TRUE(workspace().validate().ok());
  settle();
  EXPECT_FALSE(node("Button", "Move to group")) << "no window, no grip";
  const a11y::Node* tools = node("CheckBox", "Tools");
  const a11y::Node* inspector = node("CheckBox", "Inspector");
  ASSERT_TRUE(tools && inspector);
  EXPECT_EQ(tools->toggled, "true");
  // The header's right 18 points, the header 26 high from the area's top.
  const ui::Rect header = tab("Tools");
  EXPECT_EQ(tools->rect, (std::array<float, 4>{header.max_x - 18, header.min_y, header.max_x, header.min_y + 26}));
  send({shell::WidgetAction{shell::WidgetActionKind::Click, tools->id}});
  const auto& stack = std::get<dock::Stack>(std::get<dock::Split>(workspace().layout.root->value).first->value);
  EXPECT_FALSE(stack.entries.at(0).open);
  EXPECT_TRUE(stack.entries.at(1).open);
  ASSERT_TRUE(node("CheckBox", "Tools"));
  EXPECT_EQ(node("CheckBox", "Tools")->toggled, "false");
}

// A focus action gives a tab the keyboard: the tree shows it focused and
// Enter shows its panel; a click elsewhere takes the keyboard away.
TEST_F(DockInput, TabTakesTheKeyboardFromAFocusAction) {
  const dock::Json joined{
      {"action",
       dock::Json(dock::to_json(dock::Action{dock::action::Move{"inspector", "tools", dock::TabPlacement{}}}))}};
  ASSERT_TRUE(docking::apply_dock_layout(app_.settings().docking, false, joined).ok());
  settle();
  const auto active = [&] {
    const auto& group = std::get<dock::Tabs>(std::get<dock::Split>(workspace().layout.root->value).first->value);
    return group.panels.at(group.active);
  };
  ASSERT_EQ(active(), "inspector");
  const std::optional<a11y::NodeId> tools = widget("Tab", "Tools");
  ASSERT_TRUE(tools);
  EXPECT_TRUE(app_.tree().nodes.at(*tools).focusable);
  send({shell::WidgetAction{shell::WidgetActionKind::Focus, *tools}});
  EXPECT_EQ(app_.tree().focus, tools);
  press(shell::Key::Enter);
  EXPECT_EQ(active(), "tools");
  const ui::Rect canvas_point = tab("Inspector");
  send({shell::PointerMoved{canvas_point.max_x + 200, 500}});
  send({shell::PointerButtonEvent{canvas_point.max_x + 200, 500, shell::PointerButton::Primary, true, {}}});
  send({shell::PointerButtonEvent{canvas_point.max_x + 200, 500, shell::PointerButton::Primary, false, {}}});
  EXPECT_NE(app_.tree().focus, tools);
  const std::optional<a11y::NodeId> inspector = widget("Tab", "Inspector");
  ASSERT_TRUE(inspector);
  send({shell::WidgetAction{shell::WidgetActionKind::Focus, *inspector}});
  press(shell::Key::Space);
  EXPECT_EQ(active(), "inspector");
}

}  // namespace
}  // namespace vl::desktop
