#include "desktop/docking/dock_control.hpp"

#include <gtest/gtest.h>

#include <string>

#include "control_test_support.hpp"

namespace vl::desktop::docking {
namespace {

using dock::Json;

DockState with_inspector() {
  DockState s;
  s.right_panel = RightPanel::Comments;
  return s;
}

TEST(DockRequest, Refusals) {
  struct Case {
    const char* what;
    Json request;
    std::string message;
  };
  const Case cases[] = {
      {"no operation", Json::object(), "operation is required"},
      {"not an object", Json::array(), "operation is required"},
      {"unknown operation without panel", {{"operation", "spin"}}, "panel is required"},
      {"unknown operation",
       {{"operation", "spin"}, {"panel", "tools"}},
       "operation must be open, close, activate, float, move, moveFloating, resizeSplit, setStackOpen or resizeStack"},
      {"resize without path", {{"operation", "resizeSplit"}, {"size", {{"Ratio", 0.5}}}}, "path is required"},
      {"resize without size", {{"operation", "resizeSplit"}, {"path", Json::array()}}, "size is required"},
      {"panel in another case", {{"operation", "close"}, {"panel", "Canvas"}}, "Unknown panel: Canvas"},
      {"close the document view",
       {{"operation", "close"}, {"panel", "canvas"}},
       "this panel does not allow the requested docking operation"},
      {"upper-case zone",
       {{"operation", "move"}, {"panel", "inspector"}, {"target", "tools"}, {"zone", "LEFT"}},
       "zone must be center, left, right, top or bottom"},
      {"before with a side zone",
       {{"operation", "move"}, {"panel", "inspector"}, {"target", "tools"}, {"zone", "left"}, {"before", nullptr}},
       "before only applies to a center move"},
      {"before a number",
       {{"operation", "move"}, {"panel", "inspector"}, {"target", "tools"}, {"before", 3}},
       "before must be a panel ID or null"},
      {"move without target", {{"operation", "move"}, {"panel", "inspector"}}, "target is required"},
      {"rect of three",
       {{"operation", "float"}, {"panel", "tools"}, {"rect", {0, 0, 300}}},
       "rect must be [x,y,width,height]"},
      {"rect too large",
       {{"operation", "float"}, {"panel", "tools"}, {"rect", {0, 0, 2000000, 10}}},
       "rect values must be finite and bounded"},
      {"rect with a string",
       {{"operation", "moveFloating"}, {"panel", "tools"}, {"rect", {0, 0, "a", 10}}},
       "rect values must be finite and bounded"},
      {"negative stack height",
       {{"operation", "resizeStack"}, {"panel", "tools"}, {"height", -1}},
       "height must be finite and bounded"},
      {"stack height missing", {{"operation", "resizeStack"}, {"panel", "tools"}}, "height is required"},
      {"stack open not a bool", {{"operation", "setStackOpen"}, {"panel", "tools"}}, "open must be a boolean"},
      {"float the document view",
       {{"action", {{"Float", {{"panel", "canvas"}, {"rect", {0, 0, 10, 10}}}}}}},
       "this panel does not allow the requested docking operation"},
      {"split path over 63 elements",
       {{"operation", "resizeSplit"}, {"path", std::vector<bool>(64, false)}, {"size", {{"Ratio", 0.5}}}},
       "docking layout exceeds its size or depth limit"},
      {"action with a rect past a million",
       {{"action", {{"MoveFloating", {{"panel", "tools"}, {"rect", {0, 0, 1000001, 10}}}}}}},
       "docking geometry is not finite and bounded"},
      {"unreadable action", {{"action", {{"Fly", {}}}}, {"operation", "close"}}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DockState state = with_inspector();
    const Workspace before = state.workspace;
    auto reply = apply_dock_layout(state, false, c.request);
    ASSERT_FALSE(reply.ok());
    if (!c.message.empty()) {
      EXPECT_EQ(reply.error(), c.message);
    }
    EXPECT_EQ(state.workspace, before);
  }
}

// A value nested far deeper than any layout where a panel belongs is
// refused by its type, without a walk through it; built in place, as a
// copy of it would recurse as deep.
TEST(DockRequest, DeeplyNestedPanelsAreRefusedByTheirType) {
  const auto nested = [] {
    Json deep = Json::array();
    for (int i = 0; i < 100000; ++i) deep = Json::array({std::move(deep)});
    return deep;
  };
  Json tab = Json::object();
  tab["before"] = nested();
  Json action = {{"panel", "tools"}, {"anchor", "inspector"}};
  action["placement"]["Tab"] = std::move(tab);
  Json in_action = Json::object();
  in_action["action"]["Move"] = std::move(action);
  Json in_operation = {{"operation", "move"}, {"panel", "inspector"}, {"target", "tools"}};
  in_operation["before"] = nested();
  const std::pair<const Json*, std::string> cases[] = {
      {&in_action, "invalid type: array, expected a panel name"},
      {&in_operation, "before must be a panel ID or null"},
  };
  for (const auto& [request, message] : cases) {
    DockState state = with_inspector();
    const Workspace before = state.workspace;
    auto reply = apply_dock_layout(state, false, *request);
    ASSERT_FALSE(reply.ok());
    EXPECT_EQ(reply.error(), message);
    EXPECT_EQ(state.workspace, before);
  }
}

TEST(DockRequest, EditsAndFlags) {
  DockState state = with_inspector();
  auto closed = apply_dock_layout(state, false, {{"operation", "close"}, {"panel", "tools"}});
  ASSERT_TRUE(closed.ok()) << closed.error();
  EXPECT_FALSE(state.tools_open);
  ASSERT_EQ(state.workspace.hidden.size(), 1u);
  EXPECT_EQ(state.workspace.hidden[0].first, Panel::Tools);
  // Closing it again: it is not there.
  EXPECT_EQ(apply_dock_layout(state, false, {{"operation", "close"}, {"panel", "tools"}}).error(),
            "source panel is not present in the docking layout");
  // Shown again at its remembered place, and closed once more: one entry.
  ASSERT_TRUE(apply_dock_layout(state, false, {{"operation", "open"}, {"panel", "tools"}}).ok());
  EXPECT_TRUE(state.tools_open);
  EXPECT_EQ(state.workspace.layout, default_layout().layout);
  ASSERT_TRUE(apply_dock_layout(state, false, {{"operation", "close"}, {"panel", "tools"}}).ok());
  EXPECT_EQ(state.workspace.hidden.size(), 1u);

  auto inspector_off = apply_dock_layout(state, false, {{"operation", "close"}, {"panel", "inspector"}});
  ASSERT_TRUE(inspector_off.ok());
  EXPECT_FALSE(state.right_panel);

  auto reset = apply_dock_layout(state, true, nullptr);
  ASSERT_TRUE(reset.ok());
  EXPECT_TRUE(state.tools_open);
  EXPECT_TRUE(state.workspace.layout.contains("tools"));
  EXPECT_FALSE(state.workspace.layout.contains("inspector"));  // no tab selected
  EXPECT_EQ(reset.value()["docking"]["hidden"][0][0], "inspector");

  DockState shown = with_inspector();
  auto moved = apply_dock_layout(
      shown, false, {{"operation", "move"}, {"panel", "inspector"}, {"target", "tools"}, {"zone", "bottom"}});
  ASSERT_TRUE(moved.ok()) << moved.error();
  const Json& root = moved.value()["docking"]["layout"]["root"]["Split"];
  EXPECT_EQ(root["first"]["Split"]["axis"], "Vertical");
  EXPECT_EQ(root["first"]["Split"]["second"]["Tabs"]["panels"], Json::array({"inspector"}));
  auto tab = apply_dock_layout(
      shown, false, {{"operation", "move"}, {"panel", "inspector"}, {"target", "tools"}, {"before", nullptr}});
  ASSERT_TRUE(tab.ok()) << tab.error();
  EXPECT_EQ(tab.value()["docking"]["layout"]["root"]["Split"]["first"]["Tabs"]["panels"],
            Json::array({"tools", "inspector"}));
}

TEST(Workspace, Validation) {
  auto with_root = [](dock::Node root) {
    Workspace w;
    w.layout.root = std::move(root);
    return w;
  };
  auto tabs = [](std::vector<dock::PanelId> p) { return dock::Node{dock::Tabs{std::move(p), 0}}; };
  auto hsplit = [](dock::Node a, dock::Node b) {
    return dock::Node{dock::Split{ui::SplitAxis::Horizontal, ui::SplitSize::ratio(0.5f), std::move(a), std::move(b)}};
  };
  Workspace floating_view;
  floating_view.layout.floating.push_back({{"canvas"}, 0, {0, 0, 100, 100}});
  Workspace four_hidden = default_layout();
  four_hidden.hidden.assign(4, {Panel::Tools, dock::Location{}});
  Workspace over_view = with_root(hsplit(tabs({"canvas"}), tabs({"tools"})));
  over_view.hidden.push_back(
      {Panel::Inspector, dock::Location{std::nullopt, "canvas", dock::TabPlacement{}, std::nullopt, std::nullopt, {}}});
  Workspace beside_view = over_view;
  beside_view.hidden[0].second.placement = dock::SplitPlacement{dock::Zone::Right};
  Workspace gone_anchor = with_root(tabs({"canvas"}));
  gone_anchor.hidden.push_back(
      {Panel::Inspector, dock::Location{std::nullopt, "tools", dock::TabPlacement{}, std::nullopt, std::nullopt, {}}});
  struct Case {
    const char* what;
    Workspace workspace;
    std::string message;  // empty: valid
  };
  const Case cases[] = {
      {"default", default_layout(), ""},
      {"no document view", with_root(tabs({"tools"})),
       "The panel layout must contain its document view and bounded hidden panels"},
      {"four hidden", four_hidden, "The panel layout must contain its document view and bounded hidden panels"},
      {"floating view", floating_view, "The document view cannot float"},
      {"shared tab group", with_root(tabs({"canvas", "tools"})), "The document view cannot share a tab group"},
      {"in a stack", with_root(dock::Node{dock::Stack{{{"canvas", true, std::nullopt}}}}),
       "The document view cannot be collapsed"},
      {"hidden yet shown",
       [] {
         Workspace w = default_layout();
         w.hidden.push_back({Panel::Tools, dock::Location{}});
         return w;
       }(),
       "A hidden panel has an invalid or duplicate identity"},
      {"restores over the view", over_view, "A hidden panel cannot restore over the document view"},
      {"restores beside the view", beside_view, ""},
      {"remembered place gone", gone_anchor, ""},
      {"structural error", with_root(tabs({"canvas", "canvas"})), "panel occurs in more than one docking location"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto v = c.workspace.validate();
    if (c.message.empty()) {
      EXPECT_TRUE(v.ok()) << v.error();
    } else {
      EXPECT_EQ(v.ok() ? std::string() : v.error(), c.message);
    }
  }
  // A place that is gone falls back to the panel's side.
  ASSERT_TRUE(gone_anchor.set_panel_visible(Panel::Inspector, true).ok());
  EXPECT_EQ(gone_anchor.layout, with_root(hsplit(tabs({"canvas"}), tabs({"inspector"}))).layout);
}

// A stored "docking" member nested far past the depth limit is refused
// while it is read, with the limit's message, and nothing is built.
TEST(Workspace, StoredFormIsReadBounded) {
  auto empty = read_workspace(Json::object());
  ASSERT_TRUE(empty.ok());
  EXPECT_EQ(*empty, default_layout());
  auto round = read_workspace(Json::parse(to_json(default_layout()).dump()));
  ASSERT_TRUE(round.ok()) << round.error();
  EXPECT_EQ(*round, default_layout());

  std::string deep = R"({"layout": {"root": )";
  for (int i = 0; i < 100000; ++i)
    deep +=
        R"({"Split": {"axis": "Vertical", "size": {"Ratio": 0.5}, "second": {"Tabs": {"panels": [], "active": 0}}, "first": )";
  deep += R"({"Tabs": {"panels": ["canvas"], "active": 0}})";
  for (int i = 0; i < 100000; ++i) deep += "}}";
  deep += R"(, "floating": []}})";
  auto hostile = read_workspace(Json::parse(deep));
  ASSERT_FALSE(hostile.ok());
  EXPECT_EQ(hostile.error(), "docking layout exceeds its size or depth limit");

  auto stranger = read_workspace(
      Json::parse(R"({"layout": {"root": {"Tabs": {"panels": ["Canvas"], "active": 0}}, "floating": []}})"));
  ASSERT_FALSE(stranger.ok());
  EXPECT_EQ(stranger.error(), "Unknown panel: Canvas");
}

using test::ControlFixture;

TEST_F(ControlFixture, DockMethodsAnswerWithTheWorkspace) {
  const Json closed = ok("ui.dock", {{"operation", "close"}, {"panel", "tools"}});
  EXPECT_EQ(closed["docking"]["hidden"].size(), 2u);  // the inspector follows its flag too
  EXPECT_EQ(ok("ui.state")["docking"], closed["docking"]);
  const Json commands = ok("ui.commands")["commands"];
  ASSERT_FALSE(commands.empty());
  EXPECT_EQ(commands.back()["id"], "ui.dock");
  EXPECT_EQ(commands.back()["enabled"], true);
  EXPECT_EQ(error("ui.dock", {{"operation", "close"}, {"panel", "canvas"}}),
            "this panel does not allow the requested docking operation");
  const Json via_command =
      ok("ui.command", {{"id", "ui.dock"}, {"params", {{"operation", "open"}, {"panel", "tools"}}}});
  // The tools panel is back at its remembered place, on the left.
  EXPECT_EQ(via_command["docking"]["layout"]["root"]["Split"]["first"]["Tabs"]["panels"], Json::array({"tools"}));
  ASSERT_TRUE(ok("ui.dock", {{"operation", "close"}, {"panel", "tools"}}).is_object());
  EXPECT_FALSE(app_.settings().docking.tools_open);
  EXPECT_EQ(ok("ui.command", {{"id", "ui.dock.reset"}}), (Json{{"ran", "ui.dock.reset"}}));
  EXPECT_TRUE(app_.settings().docking.workspace.layout.contains("tools"));
  ASSERT_TRUE(ok("ui.dock", {{"operation", "close"}, {"panel", "tools"}}).is_object());
  const Json reset = ok("ui.dock.reset");
  EXPECT_TRUE(app_.settings().docking.workspace.layout.contains("tools"));
  EXPECT_EQ(reset["docking"]["hidden"][0][0], "inspector");
}

}  // namespace
}  // namespace vl::desktop::docking

namespace vl::desktop::docking {
namespace {

TEST(ShownLayout, PanelIsShowing) {
  dock::Layout l{dock::Node{dock::Split{ui::SplitAxis::Horizontal, ui::SplitSize::ratio(0.5f),
                                        dock::Node{dock::Tabs{{"tools", "inspector"}, 1}},
                                        dock::Node{dock::Stack{{{"canvas", false, std::nullopt}}}}}},
                 {}};
  EXPECT_TRUE(panel_is_showing(l, Panel::Inspector));
  EXPECT_FALSE(panel_is_showing(l, Panel::Tools));   // a background tab
  EXPECT_FALSE(panel_is_showing(l, Panel::Canvas));  // a collapsed entry
  l.floating.push_back({{"x", "tools"}, 1, {0, 0, 10, 10}});
  EXPECT_TRUE(panel_is_showing(l, Panel::Tools));
}

// With no document the inspector is not shown; a resize of the split
// between the tools panel and the document view lands on the stored one.
TEST(ShownLayout, SplitPathsMapToTheStoredLayout) {
  const Workspace stored = default_layout();
  dock::Layout shown = stored.layout;
  ASSERT_TRUE(shown.apply(dock::action::Close{"inspector"}));
  // The shown root is the tools | canvas split, the stored root the same.
  EXPECT_EQ(map_split_path(stored, shown, {}), (std::optional<std::vector<bool>>{std::vector<bool>{}}));
  // A path the shown layout cannot follow.
  EXPECT_FALSE(map_split_path(stored, shown, {true, false}));
  // Stored with the inspector above everything: the shown root is the
  // stored root's second child.
  Workspace above = stored;
  above.layout = dock::Layout{
      dock::Node{dock::Split{
          ui::SplitAxis::Vertical, ui::SplitSize::ratio(0.3f), dock::Node{dock::Tabs{{"inspector"}, 0}},
          dock::Node{dock::Split{ui::SplitAxis::Horizontal, ui::SplitSize::fixed_first(272),
                                 dock::Node{dock::Tabs{{"tools"}, 0}}, dock::Node{dock::Tabs{{"canvas"}, 0}}}}}},
      {}};
  dock::Layout above_shown = above.layout;
  ASSERT_TRUE(above_shown.apply(dock::action::Close{"inspector"}));
  EXPECT_EQ(map_split_path(above, above_shown, {}), (std::optional<std::vector<bool>>{std::vector<bool>{true}}));
  // The tools panel collapsed for room: the shown root is the document
  // view | inspector split, the stored root's second child.
  dock::Layout roomy = stored.layout;
  ASSERT_TRUE(roomy.apply(dock::action::Close{"tools"}));
  EXPECT_EQ(map_split_path(stored, roomy, {}), (std::optional<std::vector<bool>>{std::vector<bool>{true}}));
}

}  // namespace
}  // namespace vl::desktop::docking
