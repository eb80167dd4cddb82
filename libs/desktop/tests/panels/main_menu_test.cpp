// The main menu in headless frames: each menu lists its command table rows
// greyed exactly when the command table says they cannot run, a chosen
// entry runs its command, Alt opens File, Open Recent lists the recent
// files and removes one, and View's zoom, page display and theme entries
// act on the view and the settings.
#include "panels/main_menu/main_menu.hpp"

#include <gtest/gtest.h>

#include "command_table/commands.hpp"
#include "desktop/canvas/canvas.hpp"
#include "desktop/core/pickers.hpp"
#include "desktop/core/requests.hpp"
#include "desktop/requests/files.hpp"
#include "support/tree_rows.hpp"
#include "support/unit_harness.hpp"
#include "testkit/small_pdfs.hpp"

namespace vl::desktop {
namespace {

using test::click;
using test::node_of;
using test::UnitHarness;

// Runs the menu alone in a harness, with commands that mostly just note that they ran. Tests read
// the ids from ran and the paths from opened, so they can check that a click did one thing and
// nothing else.
struct MenuFixture : ::testing::Test {
  MenuFixture() {
    h.add<MainMenu>();
    // A few commands with actions, as the program's units register them.
    for (const std::string_view id : {"file.save", "page.rotate", "help.about"}) {
      // The id is captured by value. It views a string literal, so it stays valid in the stored
      // action long after the loop has ended.
      h.commands().add(id, {[this, id](Ctx&) { ran.emplace_back(id); }, nullptr});
    }
    for (const std::string_view id : {"view.layout.continuous", "view.layout.single", "view.layout.two_up"}) {
      // The layout commands really act on the view, so that the menu's ticks and greyed entries
      // can be checked after a click. They dereference the active view and therefore need an open
      // document.
      h.commands().add(id, {[id](Ctx& ctx) { canvas::run_view_command(*ctx.tabs().active_view(), id); }, nullptr});
    }
    // The request is only written down and no file is read, which lets the tests list paths that
    // don't exist.
    h.ctx().requests().answer<OpenFile>([this](Ctx&, OpenFile asked) { opened.push_back(asked.path); });
  }
  void open_document() { ASSERT_TRUE(h.open("two.pdf", testkit::pdf(testkit::document("", 2)))); }

  UnitHarness h;
  std::vector<std::string> ran;
  std::vector<std::string> opened;
};

// The document is opened in the second pass and stays open, so every menu is checked first without
// one and then with one.
TEST_F(MenuFixture, EachMenuListsItsRowsGreyedAsTheCommandTableSays) {
  for (const bool document : {false, true}) {
    if (document) open_document();
    for (const std::string_view menu : {"File", "Edit", "Pages", "View", "Help"}) {
      SCOPED_TRACE(std::string(menu) + (document ? " with a document" : " at home"));
      h.frame();
      ASSERT_TRUE(click(h, "Button", menu));
      h.frame();
      for (const command_table::Command* command : command_table::in_menu(menu)) {
        if (command->id == "file.open_recent") continue;  // a submenu, below
        // The label is computed from the engine and the active document, so it is asked of the
        // table here and not written out in the test.
        const std::string label(command_table::label(*command, h.engine(), h.active()));
        const a11y::Node* item = node_of(h.tree(), "MenuItem", label);
        ASSERT_NE(item, nullptr) << label;
        // Both directions count: an entry greyed though its command can run fails just like one
        // offered though it can't. Commands the fixture gave no action are checked in the same
        // way.
        EXPECT_EQ(item->disabled, !h.commands().enabled(h.ctx(), command->id)) << command->id;
      }
      // Closes this menu so that the next title's click starts with none open.
      h.press(shell::Key::Escape);
    }
  }
}

TEST_F(MenuFixture, AChosenEntryRunsItsCommandAndClosesTheMenu) {
  open_document();
  h.frame();
  ASSERT_TRUE(click(h, "Button", "Pages"));
  ASSERT_TRUE(click(h, "MenuItem", "Rotate pages clockwise"));
  h.frame();
  // Comparing the whole list also catches a command that ran twice or one that ran besides it.
  EXPECT_EQ(ran, std::vector<std::string>{"page.rotate"});
  EXPECT_EQ(node_of(h.tree(), "MenuItem", "Rotate pages clockwise"), nullptr);
}

// "Save" serves as the sign that the File menu is open: it is missing from the tree before the key
// and present after it.
TEST_F(MenuFixture, AltAloneOpensFile) {
  h.frame();
  EXPECT_EQ(node_of(h.tree(), "MenuItem", "Save"), nullptr);
  h.press(shell::Key::LeftAlt);
  h.frame();
  EXPECT_NE(node_of(h.tree(), "MenuItem", "Save"), nullptr);
}

TEST_F(MenuFixture, AFileChoiceKeepsTheMenusShut) {
  Choice choice;
  choice.title = "Open";
  // The callback does nothing, as the test never completes the choice; it only needs the picker to
  // be open while the frame is drawn.
  ASSERT_TRUE(h.ctx().pickers().choose(std::move(choice), [](Ctx&, std::vector<std::filesystem::path>) {}));
  h.frame();
  for (const std::string_view menu : {"File", "Edit", "Pages", "View", "Help"}) {
    const a11y::Node* button = node_of(h.tree(), "Button", menu);
    ASSERT_NE(button, nullptr) << menu;
    EXPECT_TRUE(button->disabled) << menu;  // its path field's "File" label stays the only one
  }
}

TEST_F(MenuFixture, OpenRecentIsGreyedWithoutRecentFiles) {
  h.frame();
  ASSERT_TRUE(click(h, "Button", "File"));
  // Without recent files the entry is a plain MenuItem. Once there are some it is found as a Menu,
  // the role the next test clicks.
  const a11y::Node* recent = node_of(h.tree(), "MenuItem", "Open Recent");
  ASSERT_NE(recent, nullptr);
  EXPECT_TRUE(recent->disabled);
}

TEST_F(MenuFixture, OpenRecentListsTwelveOpensOneAndRemovesOne) {
  // Fourteen files are added from f13 down to f0 and then turned round, so f0 is at the front. The
  // menu shows the first twelve, f0 to f11, while f12 and f13 stay in the settings unseen.
  for (int i = 13; i >= 0; --i) {
    const std::string name = "f" + std::to_string(i) + ".pdf";
    h.ctx().settings().recent.push_back({name, "/docs/" + name, 1, 100});
  }
  std::reverse(h.ctx().settings().recent.begin(), h.ctx().settings().recent.end());  // f0 first
  h.frame();
  ASSERT_TRUE(click(h, "Button", "File"));
  ASSERT_TRUE(click(h, "Menu", "Open Recent"));
  std::vector<std::string> listed;
  for (const std::string& label : test::labels_of(h.tree(), "MenuItem")) {
    // The ending picks out the recent files from the File menu's other entries, which are in the
    // tree as well.
    if (label.ends_with(".pdf")) listed.push_back(label);
  }
  ASSERT_EQ(listed.size(), 12u);
  EXPECT_EQ(listed.front(), "f0.pdf");
  EXPECT_EQ(listed.back(), "f11.pdf");

  ASSERT_TRUE(click(h, "Menu", "Remove from Recent"));
  ASSERT_TRUE(click(h, "MenuItem", "Remove f1.pdf"));
  // Removing one of fourteen leaves thirteen, so the two files beyond the menu's twelve are kept.
  // f2 moves up to index 1, where f1 was.
  ASSERT_EQ(h.ctx().settings().recent.size(), 13u);
  EXPECT_EQ(h.ctx().settings().recent[1].name, "f2.pdf");
  EXPECT_TRUE(opened.empty());  // removing opens nothing

  // The menus are opened again from the top, and f2 must now open its own path, not that of the
  // removed entry whose place it took.
  ASSERT_TRUE(click(h, "Button", "File"));
  ASSERT_TRUE(click(h, "Menu", "Open Recent"));
  ASSERT_TRUE(click(h, "MenuItem", "f2.pdf"));
  EXPECT_EQ(opened, std::vector<std::string>{"/docs/f2.pdf"});
}

TEST_F(MenuFixture, ViewMenuZoomsSetsTheLayoutAndTheTheme) {
  open_document();
  h.frame();
  // Entries are in the tree only while their menu is open, so this one is missing until View is
  // clicked.
  EXPECT_EQ(node_of(h.tree(), "MenuItem", "Two-page view"), nullptr);
  ASSERT_TRUE(click(h, "Button", "View"));
  const a11y::Node* cover = node_of(h.tree(), "MenuItem", "Show cover page in two-page view");
  ASSERT_NE(cover, nullptr);
  EXPECT_TRUE(cover->disabled);  // continuous layout
  ASSERT_TRUE(click(h, "MenuItem", "Two-page view"));
  h.frame();
  EXPECT_EQ(h.active_view()->canvas.layout, canvas::PageLayout::TwoUp);

  ASSERT_TRUE(click(h, "Button", "View"));
  // The cover page choice applies only to the two-page layout, so the entry greyed before is
  // available now, and the layout's own entry is marked as selected.
  EXPECT_FALSE(node_of(h.tree(), "MenuItem", "Show cover page in two-page view")->disabled);
  EXPECT_EQ(node_of(h.tree(), "MenuItem", "Two-page view")->selected, true);
  ASSERT_TRUE(click(h, "MenuItem", "Actual size"));
  EXPECT_FLOAT_EQ(h.active_view()->canvas.zoom, 1);
  // Actual size also has to turn fitting off, or the view would still be set to follow the window
  // rather than stay at a zoom of 1.
  EXPECT_EQ(h.active_view()->canvas.fit, canvas::FitMode::None);
  ASSERT_TRUE(click(h, "Button", "View"));
  ASSERT_TRUE(click(h, "MenuItem", "Rotate view clockwise"));
  // The rotation is kept in degrees, so one step clockwise is 90.
  EXPECT_EQ(h.active_view()->canvas.rotation, 90);
  EXPECT_EQ(node_of(h.tree(), "MenuItem", "Rotate view clockwise"), nullptr);  // the menu closed

  ASSERT_TRUE(click(h, "Button", "View"));
  ASSERT_TRUE(click(h, "Menu", "Display theme"));
  ASSERT_TRUE(click(h, "MenuItem", "Dark gray"));
  h.frame();
  EXPECT_EQ(h.ctx().settings().theme, ThemePreference::Dark);
}

// The zoom entries need a view to act on and are left out altogether without a document, not
// greyed, while the command search and the side panels remain.
TEST_F(MenuFixture, WithoutADocumentViewStartsWithItsCommandRows) {
  h.frame();
  ASSERT_TRUE(click(h, "Button", "View"));
  EXPECT_EQ(node_of(h.tree(), "MenuItem", "Actual size"), nullptr);
  EXPECT_NE(node_of(h.tree(), "MenuItem", "Find tools and commands\xE2\x80\xA6"), nullptr);
  EXPECT_NE(node_of(h.tree(), "Menu", "Side panels"), nullptr);
}

}  // namespace
}  // namespace vl::desktop
