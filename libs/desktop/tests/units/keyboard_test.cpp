// The frame's keys reach one stage each: tabs, command shortcuts, canvas;
// none while a dialog is up.
#include <gtest/gtest.h>

#include "command_table/commands.hpp"
#include "desktop/canvas/canvas_state.hpp"
#include "desktop/core/app.hpp"
#include "desktop/units/units.hpp"
#include "shell/test_shell.hpp"
#include "support/open_save.hpp"
#include "testkit/scratch_dir.hpp"
#include "testkit/small_pdfs.hpp"
#include "widget_lookup.hpp"
#include "workflows/closing/closing_workflow.hpp"

namespace vl::desktop {
namespace {

constexpr shell::Modifiers kCtrl{.ctrl = true};
constexpr shell::Modifiers kCtrlShift{.ctrl = true, .shift = true};

struct Window {
  shell::TestShell shell;
  App app{register_units};
  void press(shell::Key key, shell::Modifiers modifiers = {}) {
    shell.send({shell::KeyEvent{key, true, false, modifiers}});
    shell.send({shell::KeyEvent{key, false, false, modifiers}});
    shell.pump_until_idle(app);
  }
  void open(int tabs) {
    for (int i = 0; i < tabs; ++i) {
      ASSERT_TRUE(test::open_pdf_bytes(app, std::to_string(i) + ".pdf", std::nullopt,
                                       testkit::pdf(testkit::document("", 3)), std::nullopt)
                      .ok());
    }
    shell.pump_until_idle(app);
  }
};

bool has_button(const App& app, std::string_view label) {
  for (const auto& [id, node] : app.tree().nodes) {
    if (node.label == label) return true;
  }
  return false;
}

TEST(Keyboard, TabKeysGoRoundTheTabs) {
  const struct {
    int tabs;
    std::size_t active;  // before
    shell::Modifiers modifiers;
    std::size_t after;
  } cases[] = {
      {3, 2, kCtrl, 0},       // the last wraps to the first
      {3, 0, kCtrlShift, 2},  // the first wraps to the last
      {3, 1, kCtrl, 2},      {3, 1, kCtrlShift, 0}, {1, 0, kCtrl, 0},
  };
  for (const auto& c : cases) {
    Window window;
    window.open(c.tabs);
    window.app.ctx().tabs().activate(c.active);
    window.press(shell::Key::Tab, c.modifiers);
    EXPECT_EQ(window.app.active(), c.after) << c.tabs << " tabs from " << c.active;
    // Tab without the command key is not a tab key.
    window.press(shell::Key::Tab);
    EXPECT_EQ(window.app.active(), c.after);
  }
}

TEST(Keyboard, CommandDigitsPickATabAndNeverReachTheCanvas) {
  const struct {
    int tabs;
    shell::Key key;
    std::size_t after;  // from the second tab
  } cases[] = {
      {3, shell::Key::Num1, 0}, {4, shell::Key::Num4, 3}, {3, shell::Key::Num5, 1},  // past the tabs: nothing changes
      {3, shell::Key::Num9, 2},                                                      // always the last
      {2, shell::Key::Num9, 1},
  };
  for (const auto& c : cases) {
    Window window;
    window.open(c.tabs);
    window.app.ctx().tabs().activate(1);
    window.press(c.key, kCtrl);
    EXPECT_EQ(window.app.active(), c.after) << c.tabs << " tabs, key " << static_cast<int>(c.key);
    window.press(shell::Key::Num1);  // without the command key it is no tab key
    EXPECT_EQ(window.app.active(), c.after);
  }
  // A single tab takes Command + 1 all the same: the canvas keeps its zoom.
  Window window;
  window.open(1);
  window.app.active_view()->canvas.zoom = 2;
  window.app.active_view()->canvas.fit = canvas::FitMode::None;
  for (const shell::Key key : {shell::Key::Num1, shell::Key::Num2, shell::Key::Num9}) window.press(key, kCtrl);
  EXPECT_EQ(window.app.documents()[0].canvas.zoom, 2);                     // not 100 %
  EXPECT_EQ(window.app.documents()[0].canvas.fit, canvas::FitMode::None);  // not the width
  EXPECT_EQ(window.app.active(), 0u);
}

// Ctrl+3 is Fit visible's, as the View menu and the shortcuts list show it,
// whatever the number of tabs: a blank page fits its width.
TEST(Keyboard, CtrlThreeFitsTheVisibleContentAndPicksNoTab) {
  for (const int tabs : {1, 3}) {
    Window window;
    window.open(tabs);
    DocView& view = *window.app.active_view();
    view.canvas.zoom = 2;
    view.canvas.fit = canvas::FitMode::None;
    window.press(shell::Key::Num3, kCtrl);
    EXPECT_EQ(window.app.active_view()->canvas.fit, canvas::FitMode::Width) << tabs << " tabs";
    EXPECT_EQ(window.app.active(), static_cast<std::size_t>(tabs - 1));
  }
}

TEST(Keyboard, QuickToolKeysAndTheHeldSpaceBar) {
  using Tag = QuickToolTag;
  struct Step {
    shell::Batch events;
    Tag after;
  };
  const auto down = [](shell::Key key, shell::Modifiers m = {}) { return shell::KeyEvent{key, true, false, m}; };
  const auto up = [](shell::Key key, shell::Modifiers m = {}) { return shell::KeyEvent{key, false, false, m}; };
  const struct {
    const char* what;
    std::vector<Step> steps;
  } cases[] = {
      {"H and V choose",
       {{{down(shell::Key::H), up(shell::Key::H)}, Tag::Hand}, {{down(shell::Key::V), up(shell::Key::V)}, Tag::None}}},
      {"Space held gives the hand until released",
       {{{down(shell::Key::Space)}, Tag::Hand}, {{up(shell::Key::Space)}, Tag::None}}},
      {"H while Space is held keeps the hand",
       {{{down(shell::Key::Space)}, Tag::Hand},
        {{down(shell::Key::H), up(shell::Key::H)}, Tag::Hand},
        {{up(shell::Key::Space)}, Tag::Hand}}},
      {"V while Space is held: the hand until released",
       {{{down(shell::Key::Space)}, Tag::Hand},
        {{down(shell::Key::V), up(shell::Key::V)}, Tag::Hand},
        {{up(shell::Key::Space)}, Tag::None}}},
      {"Ctrl with the keys changes nothing",
       {{{down(shell::Key::H, kCtrl), up(shell::Key::H, kCtrl)}, Tag::None},
        {{down(shell::Key::LeftControl, kCtrl), down(shell::Key::Space, kCtrl)}, Tag::None}}},
  };
  for (const auto& c : cases) {
    Window window;
    window.open(1);
    for (const Step& step : c.steps) {
      window.shell.send(step.events);
      window.shell.pump_until_idle(window.app);
      EXPECT_EQ(window.app.ctx().tools().current().tag, step.after) << c.what;
    }
  }
  // A dialog opened while Space is held does not keep the hand tool.
  Window window;
  window.open(1);
  ASSERT_TRUE(window.app.run_command("edit.column_select").ok());
  window.shell.send({down(shell::Key::Space)});
  window.shell.pump_until_idle(window.app);
  ASSERT_EQ(window.app.ctx().tools().current().tag, Tag::Hand);
  ASSERT_TRUE(window.app.apply_setting_override("dialog", "split").ok());
  window.shell.send({up(shell::Key::Space)});
  window.shell.pump_until_idle(window.app);
  EXPECT_EQ(window.app.ctx().tools().current().tag, Tag::ColumnSelect);
}

TEST(Keyboard, FullScreenByItsShortcutAndEscapeLeavesItStillReachingThePage) {
  Window window;
  window.open(1);
  window.press(shell::Key::L, kCtrl);
  EXPECT_TRUE(window.app.ctx().panels().full_screen());
  EXPECT_TRUE(window.shell.full_screen());
  window.press(shell::Key::L, kCtrl);
  EXPECT_FALSE(window.shell.full_screen());
  ASSERT_TRUE(window.app.run_command("view.full_screen").ok());
  window.shell.request_repaint();
  window.shell.pump_until_idle(window.app);
  ASSERT_TRUE(window.shell.full_screen());
  // The pages have the window: no bar (Home, the menus, the rail) is drawn.
  EXPECT_FALSE(has_button(window.app, "Home"));
  EXPECT_FALSE(has_button(window.app, "Attachments"));
  // The same Escape lets go of the text selection too.
  canvas_state(*window.app.active_view()).text_selection = canvas::TextSelection{0, canvas::GlyphSelection{0, 0}};
  window.press(shell::Key::Escape);
  EXPECT_FALSE(window.app.ctx().panels().full_screen());
  EXPECT_FALSE(window.shell.full_screen());
  EXPECT_FALSE(canvas_state(*window.app.active_view()).text_selection);
  window.shell.request_repaint();
  window.shell.pump_until_idle(window.app);
  EXPECT_TRUE(has_button(window.app, "Home"));
}

TEST(Keyboard, CommandShortcutsRunOnceAndDialogsKeepEveryKey) {
  testkit::ScratchDir scratch;
  ASSERT_TRUE(testkit::write_file(scratch / "a.pdf", *testkit::pdf(testkit::document("", 3))));
  Window window;
  test::open_file(window.app, (scratch / "a.pdf").string());
  window.open(2);
  ASSERT_EQ(window.app.documents().size(), 3u);
  window.app.ctx().tabs().activate(0);
  window.press(shell::Key::S, kCtrl);
  ASSERT_TRUE(window.app.notice());
  EXPECT_EQ(window.app.notice()->text, "Saved a.pdf");
  window.press(shell::Key::W, kCtrl);  // one press closes one tab
  EXPECT_EQ(window.app.documents().size(), 2u);
  // Unsaved changes are not closed away without a question, and while it
  // is asked only its own keys count: Escape cancels.
  const engine::DocumentId id = window.app.documents()[*window.app.active()].id;
  ASSERT_TRUE(window.app.engine().apply(id, engine::RotatePages{{0}, 90}).ok());
  window.press(shell::Key::W, kCtrl);
  EXPECT_EQ(window.app.documents().size(), 2u);
  EXPECT_EQ(window.app.unit<ClosingWorkflow>().prompt(), ClosePrompt(CloseDocument{id}));
  window.press(shell::Key::Tab, kCtrl);
  EXPECT_EQ(window.app.documents()[*window.app.active()].id, id);
  window.press(shell::Key::Escape);
  EXPECT_FALSE(window.app.unit<ClosingWorkflow>().prompt());
  EXPECT_EQ(window.app.documents().size(), 2u);

  ASSERT_TRUE(window.app.apply_setting_override("dialog", "split").ok());
  const std::optional<std::size_t> active = window.app.active();
  for (const auto& [key, modifiers] : {std::pair{shell::Key::Tab, kCtrl}, std::pair{shell::Key::W, kCtrl},
                                       std::pair{shell::Key::ArrowRight, shell::Modifiers{}}}) {
    window.press(key, modifiers);
  }
  EXPECT_EQ(window.app.documents().size(), 2u);
  EXPECT_EQ(window.app.active(), active);
  EXPECT_EQ(window.app.documents()[*active].canvas.current_page, 0u);
  ASSERT_TRUE(window.app.apply_setting_override("dialog", "none").ok());
  window.press(shell::Key::ArrowRight);
  EXPECT_EQ(window.app.documents()[*active].canvas.current_page, 1u);
}

// What the menus, the shortcuts dialog and the palette show is a key the
// window knows, of a command that has an action.
TEST(Keyboard, EveryShownShortcutNamesAKnownKeyOfACommandThatRuns) {
  Window window;
  for (const command_table::Command& command : command_table::all()) {
    const std::optional<command_table::Shortcut>& keys = command.shortcut;
    if (!keys) continue;
    EXPECT_TRUE(shell::key_from_name(keys->key)) << command.id << ": " << keys->key;
    EXPECT_TRUE(window.app.ctx().commands().has(command.id)) << command.id;
  }
}

TEST(Keyboard, ShortcutsRunAsTheMenusShowThem) {
  Window window;
  window.open(1);
  // Ctrl+, as the Edit menu shows it.
  window.press(shell::Key::Comma, kCtrl);
  EXPECT_EQ(window.app.dialog(), Dialog{DialogKind::Preferences});
  ASSERT_TRUE(window.app.apply_setting_override("dialog", "none").ok());
  // Ctrl+H, a row with both the command and the Control flag, turns Read
  // mode on and off.
  window.press(shell::Key::H, kCtrl);
  EXPECT_EQ(window.app.ctx().panels().mode(), Mode::Read);
  window.press(shell::Key::H, kCtrl);
  EXPECT_EQ(window.app.ctx().panels().mode(), Mode::AllTools);
  // Without Ctrl, H is the hand tool and no mode.
  window.press(shell::Key::H);
  EXPECT_EQ(window.app.ctx().panels().mode(), Mode::AllTools);
  EXPECT_EQ(window.app.ctx().tools().current().tag, QuickToolTag::Hand);
}

// An open menu has the plain keys: none reaches the page or a tool under
// it, and Escape closes the menu and does nothing else. A command's
// shortcut closes the menu and runs, as its entry would.
TEST(Keyboard, AnOpenMenuHasThePlainKeysAndACommandShortcutClosesItAndRuns) {
  Window window;
  window.open(2);
  const auto open_file_menu = [&] {
    window.shell.request_repaint();
    window.shell.pump_until_idle(window.app);
    const std::optional<a11y::NodeId> file = button(window.app, "File");
    ASSERT_TRUE(file);
    window.shell.send({shell::WidgetAction{shell::WidgetActionKind::Click, *file}});
    window.shell.pump_until_idle(window.app);
    ASSERT_TRUE(enabled_widget(window.app, "MenuItem", "Close file"));
  };
  open_file_menu();
  canvas_state(*window.app.active_view()).text_selection = canvas::TextSelection{0, canvas::GlyphSelection{0, 0}};
  window.press(shell::Key::H);  // the hand tool's key, were the menu shut
  EXPECT_NE(window.app.ctx().tools().current().tag, QuickToolTag::Hand);
  EXPECT_TRUE(enabled_widget(window.app, "MenuItem", "Close file"));
  window.press(shell::Key::Escape);
  EXPECT_FALSE(enabled_widget(window.app, "MenuItem", "Close file"));
  EXPECT_TRUE(canvas_state(*window.app.active_view()).text_selection);  // the page did not see that Escape
  // Ctrl+Tab goes round no tab (the toolkit's own window switch may shut
  // the menu on it).
  open_file_menu();
  window.press(shell::Key::Tab, kCtrl);
  EXPECT_EQ(window.app.active(), 1u);
  window.press(shell::Key::Escape);

  open_file_menu();
  window.press(shell::Key::W, kCtrl);
  EXPECT_EQ(window.app.documents().size(), 1u);
  EXPECT_FALSE(enabled_widget(window.app, "MenuItem", "Close file"));
  open_file_menu();
  window.press(shell::Key::Comma, kCtrl);
  EXPECT_EQ(window.app.dialog(), Dialog{DialogKind::Preferences});
  EXPECT_FALSE(enabled_widget(window.app, "MenuItem", "Close file"));
}

// Escape closes one level of the menus at a time, also while the pointer
// rests on the entry of the submenu it closed, which would open it again.
TEST(Keyboard, EscapeClosesOneMenuLevelUnderTheRestingPointer) {
  Window window;
  window.open(1);
  window.shell.request_repaint();
  window.shell.pump_until_idle(window.app);
  const std::optional<a11y::NodeId> view = button(window.app, "View");
  ASSERT_TRUE(view);
  window.shell.send({shell::WidgetAction{shell::WidgetActionKind::Click, *view}});
  window.shell.pump_until_idle(window.app);
  const std::optional<a11y::NodeId> side_panels = enabled_widget(window.app, "Menu", "Side panels");
  ASSERT_TRUE(side_panels);
  const std::array<float, 4> entry = window.app.tree().nodes.at(*side_panels).rect.value();
  // Resting on the entry opens its submenu.
  window.shell.send({shell::PointerMoved{(entry[0] + entry[2]) / 2, (entry[1] + entry[3]) / 2}});
  window.shell.pump_until_idle(window.app);
  ASSERT_TRUE(enabled_widget(window.app, "MenuItem", "Bookmarks"));
  window.press(shell::Key::Escape);
  EXPECT_FALSE(enabled_widget(window.app, "MenuItem", "Bookmarks"));
  EXPECT_TRUE(enabled_widget(window.app, "Menu", "Side panels"));
  window.press(shell::Key::Escape);
  EXPECT_FALSE(enabled_widget(window.app, "Menu", "Side panels"));
}

TEST(Keyboard, AShortcutTheDocumentKeepsBackSaysWhy) {
  const struct {
    int tabs;
    shell::Key key;
    shell::Modifiers modifiers;
    const char* notice;
  } cases[] = {
      {0, shell::Key::S, kCtrl, "Open a document first"},
      {1, shell::Key::Z, kCtrl, "Nothing to undo"},
      {1, shell::Key::Z, kCtrlShift, "Nothing to redo"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.notice);
    Window window;
    window.open(c.tabs);
    window.press(c.key, c.modifiers);
    ASSERT_TRUE(window.app.notice());
    EXPECT_EQ(window.app.notice()->text, c.notice);
  }
}

}  // namespace
}  // namespace vl::desktop
