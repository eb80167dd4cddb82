// The window's bars in headless frames: a tab per document found by its
// name, clicking and closing tabs, Command + digit, hundreds of tabs behind
// the scroll arrows, the mode bar and the tools it puts on the rail, every
// bar inside the window at larger interface scales, and the organise bar
// on one row between the side panels.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app_window_fixture.hpp"
#include "support/open_save.hpp"
#include "testkit/small_pdfs.hpp"
#include "widget_lookup.hpp"
#include "workflows/closing/closing_workflow.hpp"

namespace vl::desktop {
namespace {

constexpr shell::Modifiers kCtrl{.ctrl = true};

class WindowBars : public test::AppWindowFixture {
 protected:
  void open(const std::string& name, int pages = 2) {
    ASSERT_TRUE(
        test::open_pdf_bytes(app_, name, std::nullopt, testkit::pdf(testkit::document("", pages)), std::nullopt).ok());
  }
  void click(a11y::NodeId id) { send({shell::WidgetAction{shell::WidgetActionKind::Click, id}}); }
  void press(shell::Key key, shell::Modifiers modifiers) {
    send({shell::KeyEvent{key, true, false, modifiers}});
    send({shell::KeyEvent{key, false, false, modifiers}});
  }
  std::vector<const a11y::Node*> nodes(const std::string& role) const {
    std::vector<const a11y::Node*> out;
    for (const auto& [id, node] : app_.tree().nodes) {
      if (node.role == role) out.push_back(&node);
    }
    return out;
  }
  // Drawn this frame, enabled or not.
  bool drawn(const std::string& role, const std::string& label) const {
    for (const a11y::Node* node : nodes(role)) {
      if (node->label == label) return true;
    }
    return false;
  }
  std::vector<std::string> tab_labels() const {
    std::vector<std::string> labels;
    for (const a11y::Node* node : nodes("Tab")) {
      const std::string label = node->label.value_or("");
      if (label.ends_with(".pdf") || label.ends_with(" (edited)")) labels.push_back(label);
    }
    std::sort(labels.begin(), labels.end());
    return labels;
  }
};

TEST_F(WindowBars, EachDocumentHasATabThatActivatesAndClosesIt) {
  for (const char* name : {"a.pdf", "b.pdf", "c.pdf", "d.pdf"}) open(name);
  settle();
  EXPECT_EQ(tab_labels(), (std::vector<std::string>{"a.pdf", "b.pdf", "c.pdf", "d.pdf"}));
  EXPECT_EQ(app_.active(), 3u);

  const std::optional<a11y::NodeId> b = enabled_widget(app_, "Tab", "b.pdf");
  ASSERT_TRUE(b);
  click(*b);
  EXPECT_EQ(app_.active(), 1u);
  EXPECT_TRUE(app_.tree().nodes.at(*b).selected.value_or(false));

  press(shell::Key::Num4, kCtrl);
  EXPECT_EQ(app_.active(), 3u);

  const std::optional<a11y::NodeId> close = button(app_, "Close a.pdf");
  ASSERT_TRUE(close);
  click(*close);
  EXPECT_EQ(tab_labels(), (std::vector<std::string>{"b.pdf", "c.pdf", "d.pdf"}));

  // Home shows the welcome screen and keeps the documents.
  const std::optional<a11y::NodeId> home = button(app_, "Home");
  ASSERT_TRUE(home);
  click(*home);
  EXPECT_EQ(app_.active(), std::nullopt);
  EXPECT_EQ(app_.documents().size(), 3u);
}

TEST_F(WindowBars, AnUnsavedTabIsMarkedAndItsCloseButtonAsksFirst) {
  open("a.pdf");
  open("b.pdf");
  ASSERT_TRUE(app_.engine().apply(app_.documents()[0].id, engine::RotatePages{{0}, 90}).ok());
  settle();
  EXPECT_EQ(tab_labels(), (std::vector<std::string>{"a.pdf (edited)", "b.pdf"}));
  const std::optional<a11y::NodeId> close = button(app_, "Close a.pdf");
  ASSERT_TRUE(close);
  click(*close);
  EXPECT_TRUE(app_.unit<ClosingWorkflow>().prompt()) << "closed without asking about its changes";
  EXPECT_EQ(app_.documents().size(), 2u);
}

TEST_F(WindowBars, HundredsOfTabsScrollBehindArrowsWithTheActiveOneInView) {
  for (int i = 0; i < 200; ++i) open("tab " + std::to_string(i) + ".pdf", 1);
  settle();
  const std::optional<a11y::NodeId> left = enabled_widget(app_, "Button", "Scroll tabs left");
  EXPECT_TRUE(left) << "the last tab is active, so the tabs are scrolled to the end";
  EXPECT_FALSE(enabled_widget(app_, "Button", "Scroll tabs right"));
  const auto active_tab = [&]() -> const a11y::Node* {
    for (const a11y::Node* node : nodes("Tab")) {
      if (node->selected.value_or(false) && node->label.value_or("").ends_with(".pdf")) return node;
    }
    return nullptr;
  };
  const a11y::Node* last = active_tab();
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(last->label, "tab 199.pdf");
  // Only the tabs in view are drawn.
  EXPECT_LT(nodes("Tab").size(), 30u);

  // The first tab made active comes into view, with the other arrow.
  app_.ctx().tabs().activate(0);
  settle();
  const a11y::Node* first = active_tab();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->label, "tab 0.pdf");
  EXPECT_TRUE(enabled_widget(app_, "Button", "Scroll tabs right"));
  EXPECT_FALSE(enabled_widget(app_, "Button", "Scroll tabs left"));
  // An arrow click moves the tabs: the first leaves the view's start.
  click(*enabled_widget(app_, "Button", "Scroll tabs right"));
  settle();
  EXPECT_TRUE(enabled_widget(app_, "Button", "Scroll tabs left"));
}

TEST_F(WindowBars, ModeBarSwitchesModesAndReadHidesEveryBar) {
  open("a.pdf");
  settle();
  ASSERT_TRUE(button(app_, "Attachments")) << "the rail shows while a document is active";
  EXPECT_FALSE(button(app_, "Rotate pages")) << "All tools lists no tools on the rail";
  const std::optional<a11y::NodeId> edit = enabled_widget(app_, "Tab", "Edit");
  ASSERT_TRUE(edit);
  click(*edit);
  EXPECT_EQ(app_.ctx().panels().mode(), Mode::Edit);
  settle();
  // Edit puts its tools on the rail, each running its command.
  const std::optional<a11y::NodeId> rotate = button(app_, "Rotate pages");
  ASSERT_TRUE(rotate);
  click(*rotate);
  settle();
  EXPECT_TRUE(app_.engine().document(app_.documents()[0].id)->changed());
  EXPECT_FALSE(drawn("Button", "Microsoft Word (.docx)"));
  click(*enabled_widget(app_, "Tab", "Convert"));
  settle();
  EXPECT_TRUE(drawn("Button", "Microsoft Word (.docx)")) << "Convert lists its own tools";
  // The mode's tools are buttons of the panel buttons' square.
  const auto side = [&](const std::string& label) {
    const std::array<float, 4> r = *app_.tree().nodes.at(*button(app_, label)).rect;
    return std::array<float, 2>{r[2] - r[0], r[3] - r[1]};
  };
  EXPECT_EQ(side("Microsoft Word (.docx)"), side("Attachments"));
  EXPECT_FALSE(drawn("Button", "Rotate pages"));
  click(*enabled_widget(app_, "Tab", "Edit"));
  EXPECT_EQ(app_.ctx().panels().mode(), Mode::Edit);
  click(*enabled_widget(app_, "Tab", "Read"));
  EXPECT_EQ(app_.ctx().panels().mode(), Mode::Read);
  settle();
  EXPECT_FALSE(drawn("Tab", "a.pdf"));
  EXPECT_FALSE(drawn("Tab", "Read"));
  EXPECT_FALSE(button(app_, "Home"));
  EXPECT_FALSE(button(app_, "Attachments"));
  // Escape brings the bars back.
  press(shell::Key::Escape, {});
  EXPECT_EQ(app_.ctx().panels().mode(), Mode::AllTools);
  EXPECT_TRUE(button(app_, "Home"));
  ASSERT_TRUE(app_.apply_setting_override("mode", "edit").ok());
  settle();
  EXPECT_TRUE(button(app_, "Home"));
  EXPECT_TRUE(button(app_, "Rotate pages"));
}

TEST_F(WindowBars, TheRailTurnsPagesAndItsButtonsOpenSidePanels) {
  open("a.pdf", 3);
  settle();
  EXPECT_FALSE(button(app_, "Previous page")) << "disabled on the first page";
  click(*button(app_, "Next page"));
  EXPECT_EQ(app_.active_view()->canvas.current_page, 1u);
  click(*button(app_, "Layers"));
  EXPECT_EQ(app_.settings().docking.right_panel, RightPanel::Layers);
  click(*button(app_, "Layers"));
  EXPECT_EQ(app_.settings().docking.right_panel, std::nullopt) << "a second click closes the side panel";
}

// The rail is drawn before the canvas: a page turned by a key must show
// its number in the frame that shows the page, or every turn costs a second
// drawn frame.
TEST_F(WindowBars, ATurnedPageShowsItsNumberInTheFrameThatShowsThePage) {
  open("a.pdf", 3);
  settle();
  const auto page_box = [&]() -> std::optional<std::string> {
    const std::optional<a11y::NodeId> field = enabled_widget(app_, "TextInput", "Page number");
    return field ? app_.tree().nodes.at(*field).value : std::nullopt;
  };
  ASSERT_EQ(page_box(), "1");
  for (const auto& [key, shown] :
       {std::pair{shell::Key::ArrowRight, "2"}, {shell::Key::ArrowRight, "3"}, {shell::Key::ArrowLeft, "2"}}) {
    // The key's frame turns the page; the next one draws it.
    shell_.send({shell::KeyEvent{key, true, false, {}}});
    ASSERT_TRUE(shell_.pump(app_));
    shell_.send({shell::KeyEvent{key, false, false, {}}});
    ASSERT_TRUE(shell_.pump(app_));
    EXPECT_EQ(std::to_string(app_.active_view()->canvas.current_page + 1), shown);
    EXPECT_EQ(page_box(), shown);
    settle();
  }
}

TEST_F(WindowBars, ThePageBoxGoesToATypedPageAndShowsTheCurrentOneForTextThatNamesNoPage) {
  open("a.pdf", 3);
  settle();
  const auto page_box = [&]() -> const a11y::Node* {
    const std::optional<a11y::NodeId> field = enabled_widget(app_, "TextInput", "Page number");
    return field ? &app_.tree().nodes.at(*field) : nullptr;
  };
  const auto type_page = [&](const std::string& text) {
    const a11y::Node* field = page_box();
    ASSERT_NE(field, nullptr);
    send({shell::WidgetAction{shell::WidgetActionKind::Focus, field->id}});
    for (int i = 0; i < 3; ++i) press(shell::Key::Backspace, {});
    send({shell::TextEvent{text}});
    press(shell::Key::Enter, {});
  };
  ASSERT_NE(page_box(), nullptr);
  EXPECT_EQ(page_box()->value, "1");
  type_page("3");
  EXPECT_EQ(app_.active_view()->canvas.current_page, 2u);
  // No such page: the view stays and the box shows where it is.
  for (const char* typed : {"9999", "4", "0", "-3", "abc", " "}) {
    type_page("2");
    type_page(typed);
    EXPECT_EQ(app_.active_view()->canvas.current_page, 1u) << "'" << typed << "'";
    EXPECT_EQ(page_box()->value, "2") << "'" << typed << "'";
  }
}

// The page box holds the last page's number whole, however many digits
// it has, and stays inside the rail.
TEST_F(WindowBars, ThePageBoxHoldsTheLastPagesNumberWhole) {
  open("long.pdf", 100000);
  for (const char* scale : {"100", "200"}) {
    SCOPED_TRACE(scale);
    ASSERT_TRUE(app_.apply_setting_override("ui-scale", scale).ok());
    settle();
    settle();
    const std::optional<a11y::NodeId> field = enabled_widget(app_, "TextInput", "Page number");
    ASSERT_TRUE(field);
    const a11y::Node* count = nullptr;
    for (const a11y::Node* node : nodes("Label")) {
      if (node->label == "100000") count = node;
    }
    ASSERT_NE(count, nullptr);
    const std::array<float, 4>& box = *app_.tree().nodes.at(*field).rect;
    const std::array<float, 4>& digits = *count->rect;
    EXPECT_GE(box[2] - box[0], digits[2] - digits[0] + 2);
    EXPECT_GE(box[0], 0);
    EXPECT_LE(box[2], 48 * std::stof(scale) / 100);
  }
}

TEST_F(WindowBars, EveryWidgetStaysInsideTheWindowAtLargerScales) {
  for (const char* name : {"a.pdf", "b.pdf", "c.pdf", "d.pdf"}) open(name);
  for (const char* scale : {"100", "150", "200", "300"}) {
    SCOPED_TRACE(scale);
    ASSERT_TRUE(app_.apply_setting_override("ui-scale", scale).ok());
    settle();
    settle();
    ASSERT_TRUE(button(app_, "Home"));
    // The bars' widgets: those that start in the two top bars or the rail
    // (the pages and the docked panels scroll, their items may lie beyond).
    const float scaled = std::stof(scale) / 100;
    std::size_t in_bars = 0;
    for (const auto& [id, node] : app_.tree().nodes) {
      if (!node.rect || node.role == "Window" || node.role == "Image") continue;
      const std::array<float, 4>& r = *node.rect;
      if (r[1] >= (38 + 48) * scaled && r[0] >= 48 * scaled) continue;
      ++in_bars;
      EXPECT_TRUE(r[0] >= 0 && r[1] >= 0 && r[2] <= 1440 && r[3] <= 920)
          << node.role << " " << node.label.value_or("") << " at " << r[0] << "," << r[1] << "," << r[2] << "," << r[3];
    }
    EXPECT_GT(in_bars, 10u);
  }
}

// Between the tools panel and the Inspector, the organise bar keeps to
// one row at every scale: its buttons side by side on the row of Close,
// none over another, inside the window, and the ones the row has no room
// for behind its More button.
TEST_F(WindowBars, TheOrganiseBarKeepsToOneRowBetweenThePanels) {
  open("a.pdf", 12);
  app_.ctx().settings().docking.right_panel = RightPanel::Comments;
  ASSERT_TRUE(app_.run_command("page.organize").ok());
  const std::vector<std::string> labels = {"Rotate counterclockwise",
                                           "Rotate clockwise",
                                           "Delete pages (Delete)",
                                           "Insert a blank page after the selection",
                                           "Insert pages from a file\u2026",
                                           "Extract pages to a new document",
                                           "Split into files\u2026",
                                           "Select pages",
                                           "Move earlier",
                                           "Move later",
                                           "Smaller pages",
                                           "Reset page size",
                                           "Larger pages",
                                           "Save pages",
                                           "Close"};
  std::size_t fewest = labels.size();
  for (const char* scale : {"100", "150", "200", "300"}) {
    SCOPED_TRACE(scale);
    ASSERT_TRUE(app_.apply_setting_override("ui-scale", scale).ok());
    settle();
    settle();
    std::vector<std::array<float, 4>> row;
    std::size_t shown = 0;
    std::optional<std::array<float, 4>> close;
    for (const a11y::Node* node : nodes("Button")) {
      // The Inspector has a Close of its own; the bar's goes back to the
      // document, and is that icon alone where the row is too narrow.
      const bool back = node->label == "Back to the document" || node->description == "Back to the document";
      const std::string label = back ? "Close" : node->label.value_or("");
      if (std::find(labels.begin(), labels.end(), label) == labels.end() && label != "More page controls") continue;
      if (label == "Close" && !back) continue;
      ASSERT_TRUE(node->rect) << label;
      row.push_back(*node->rect);
      shown += label != "More page controls";
      if (back) close = node->rect;
    }
    ASSERT_TRUE(close) << "the bar's Close, which says where it goes";
    for (std::size_t i = 0; i < row.size(); ++i) {
      const std::array<float, 4>& r = row[i];
      EXPECT_FLOAT_EQ((r[1] + r[3]) / 2, ((*close)[1] + (*close)[3]) / 2) << "on the row of Close";
      EXPECT_TRUE(r[0] >= 0 && r[2] <= 1440 && r[3] <= 920);
      for (std::size_t j = i + 1; j < row.size(); ++j) {
        const std::array<float, 4>& o = row[j];
        EXPECT_FALSE(r[0] < o[2] && o[0] < r[2]) << r[0] << "-" << r[2] << " and " << o[0] << "-" << o[2];
      }
    }
    EXPECT_EQ(drawn("Button", "More page controls"), shown < labels.size()) << shown << " on the row";
    fewest = std::min(fewest, shown);
  }
  EXPECT_LT(fewest, labels.size()) << "at some scale the row has no room for all of them";
}

// Where the page would be narrower than can be read (40 % of the window or
// 320 points, the larger), the docked side panels give way to the rail,
// the tools panel first, and fitting the width gives a readable page. They
// come back with the room, and the layout the user chose stays stored as
// it was; a panel the user closed stays closed.
TEST_F(WindowBars, SidePanelsGiveThePageRoomAndComeBackWithIt) {
  open("a.pdf");
  app_.ctx().settings().docking.right_panel = RightPanel::Comments;
  settle();
  const docking::Workspace stored = app_.settings().docking.workspace;
  struct Case {
    shell::Size window;
    const char* scale;
    bool tools;
    bool inspector;
  };
  const Case cases[] = {
      {{1440, 920}, "100", true, true},   {{1440, 920}, "150", true, true},    {{1440, 920}, "200", false, true},
      {{1440, 920}, "300", false, false}, {{1920, 1200}, "100", true, true},   {{1920, 1200}, "150", true, true},
      {{1920, 1200}, "200", true, true},  {{1920, 1200}, "300", false, false}, {{1440, 920}, "100", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(static_cast<int>(c.window.width)) + " at " + c.scale + " %");
    shell_.set_inner_size(c.window);
    ASSERT_TRUE(app_.apply_setting_override("ui-scale", c.scale).ok());
    ASSERT_TRUE(app_.run_command("view.fit_width_scrolling").ok());
    settle();
    settle();
    EXPECT_EQ(button(app_, "Close panel").has_value(), c.tools) << "the tools panel";
    EXPECT_EQ(drawn("Tab", "Inspector"), c.inspector) << "the inspector";
    const float factor = std::stof(c.scale) / 100;
    const Rect page = app_.ctx().panels().centre_area(app_.ctx(), app_.settings().docking, c.window);
    EXPECT_GE(page[2] - page[0], std::max(0.4f * c.window.width, 320 * factor));
    EXPECT_GE(app_.active_view()->canvas.zoom, 0.5f) << "a page fitted to the width can be read";
    EXPECT_TRUE(app_.settings().docking.tools_open);
    EXPECT_EQ(app_.settings().docking.right_panel, RightPanel::Comments);
    EXPECT_EQ(app_.settings().docking.workspace, stored);
  }
  // Where neither has room, the one asked for shows: a mode tab asks for
  // the tools panel, the rail's button for the inspector.
  shell_.set_inner_size({1920, 1200});
  ASSERT_TRUE(app_.apply_setting_override("ui-scale", "300").ok());
  settle();
  click(*enabled_widget(app_, "Tab", "All tools"));
  EXPECT_TRUE(button(app_, "Close panel"));
  EXPECT_FALSE(drawn("Tab", "Inspector"));
  // The rail lists its panels in its More menu at this scale; the tools
  // panel has a Comments button of its own.
  const auto comments = [&] {
    std::vector<a11y::NodeId> found;
    for (const a11y::Node* node : nodes("Button"))
      if (node->label == "Comments") found.push_back(node->id);
    return found;
  };
  const std::vector<a11y::NodeId> in_panel = comments();
  click(*button(app_, "More panels"));
  std::optional<a11y::NodeId> on_rail;
  for (a11y::NodeId id : comments())
    if (std::find(in_panel.begin(), in_panel.end(), id) == in_panel.end()) on_rail = id;
  ASSERT_TRUE(on_rail);
  click(*on_rail);
  EXPECT_FALSE(button(app_, "Close panel"));
  EXPECT_TRUE(drawn("Tab", "Inspector"));
  EXPECT_EQ(app_.settings().docking.right_panel, RightPanel::Comments) << "shown, not closed";
  // Closed by the user at a scale that collapsed it, the tools panel stays
  // closed when the room comes back; the inspector returns.
  app_.ctx().settings().docking.tools_open = false;
  ASSERT_TRUE(app_.apply_setting_override("ui-scale", "100").ok());
  settle();
  settle();
  EXPECT_FALSE(button(app_, "Close panel"));
  EXPECT_TRUE(drawn("Tab", "Inspector"));
}

// A tools panel that gave its room to the page is not checked in View >
// Side panels, and its entry shows it again.
TEST_F(WindowBars, SidePanelsShowsAToolsPanelThatGaveWay) {
  open("a.pdf");
  app_.ctx().settings().docking.right_panel = RightPanel::Comments;
  ASSERT_TRUE(app_.apply_setting_override("ui-scale", "200").ok());
  settle();
  settle();
  ASSERT_FALSE(button(app_, "Close panel"));
  click(*enabled_widget(app_, "Button", "View"));
  click(*enabled_widget(app_, "Menu", "Side panels"));
  const std::optional<a11y::NodeId> tools = enabled_widget(app_, "MenuItem", "Tools");
  ASSERT_TRUE(tools);
  EXPECT_EQ(app_.tree().nodes.at(*tools).selected, std::optional<bool>(false));
  click(*tools);
  EXPECT_TRUE(app_.settings().docking.tools_open);
  EXPECT_TRUE(button(app_, "Close panel"));
}

// Where neither side panel has room, a command that opens an inspector tab
// is asked for as the rail's button is: the inspector shows with that tab.
TEST_F(WindowBars, ACommandOpeningAnInspectorTabBringsItBackWhereBothGaveWay) {
  open("a.pdf");
  app_.ctx().settings().docking.right_panel = RightPanel::Comments;
  shell_.set_inner_size({1920, 1200});
  ASSERT_TRUE(app_.apply_setting_override("ui-scale", "300").ok());
  const std::pair<const char*, RightPanel> cases[] = {{"comment.list", RightPanel::Comments},
                                                      {"form.fields", RightPanel::Fields},
                                                      {"sign.panel", RightPanel::Signatures},
                                                      {"edit.advanced_search", RightPanel::Search}};
  for (const auto& [command, tab] : cases) {
    SCOPED_TRACE(command);
    app_.ctx().settings().docking.asked.reset();
    settle();
    settle();
    ASSERT_FALSE(drawn("Tab", "Inspector")) << "both gave way";
    ASSERT_TRUE(app_.run_command(command).ok());
    settle();
    settle();
    EXPECT_TRUE(drawn("Tab", "Inspector"));
    EXPECT_EQ(app_.settings().docking.right_panel, tab);
  }
}

}  // namespace
}  // namespace vl::desktop
