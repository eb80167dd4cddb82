// The View menu's rules: which page display entry is checked and whether
// the cover page box may change, per layout, the zoom entries with their
// keys, and what each of their actions does to the view.
#include "desktop/canvas/view_menu.hpp"

#include <gtest/gtest.h>

#include "desktop/canvas/page_layout.hpp"
#include "desktop/canvas/view_history.hpp"
#include "desktop/i18n.hpp"
#include "desktop/models/command_search.hpp"

namespace vl::desktop::view_menu {
namespace {

using canvas::FitMode;
using canvas::PageLayout;

// One row of the page display table. The flags in checked are compared by index with what
// page_display returns, so their order has to follow the menu's order.
struct LayoutCase {
  PageLayout layout;
  bool cover;
  std::array<bool, 4> checked;  // continuous, single, two-up, cover
  bool cover_enabled;
};

TEST(PageDisplay, ChecksTheLayoutAndEnablesTheCoverBoxOnlyInTwoPageView) {
  const LayoutCase cases[] = {
      {PageLayout::Continuous, false, {true, false, false, false}, false},
      {PageLayout::Continuous, true, {true, false, false, true}, false},  // kept, greyed
      {PageLayout::Single, false, {false, true, false, false}, false},
      {PageLayout::TwoUp, false, {false, false, true, false}, true},
      {PageLayout::TwoUp, true, {false, false, true, true}, true},
  };
  for (const LayoutCase& c : cases) {
    canvas::ViewState view;
    view.layout = c.layout;
    view.cover = c.cover;
    const std::vector<DisplayEntry> entries = page_display(view);
    // The loop below indexes entries up to 3, so a wrong size has to end the test here.
    ASSERT_EQ(entries.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
      EXPECT_EQ(entries[i].checked, c.checked[i]) << canvas::layout_name(c.layout) << " " << entries[i].label;
      // The three layout entries are enabled in each case, so only index 3, the cover box, follows
      // cover_enabled. Continuous with cover set gives a box that is checked yet disabled.
      EXPECT_EQ(entries[i].enabled, i < 3 || c.cover_enabled) << entries[i].label;
    }
  }
}

TEST(PageDisplay, EntriesRunTheLayoutCommandsInTheirOrder) {
  const std::vector<DisplayEntry> entries = page_display(canvas::ViewState{});
  const std::vector<std::pair<std::string_view, std::string_view>> expected = {
      {"Continuous scrolling", "view.layout.continuous"},
      {"Single page", "view.layout.single"},
      {"Two-page view", "view.layout.two_up"},
      {"Show cover page in two-page view", "view.layout.cover"}};
  ASSERT_EQ(entries.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(entries[i].label, expected[i].first);
    EXPECT_EQ(entries[i].command, expected[i].second);
  }
}

// Each entry is flattened into a comparable row, so one comparison at the end covers the number of
// entries, their order, labels, commands and keys.
TEST(ZoomEntries, ListTheViewActionsWithTheCanvasKeysAndFitVisibleAsItsCommand) {
  // The expected labels are English text, so the language is set before the entries are read.
  i18n::set_current(i18n::english());
  struct Listed {
    std::string_view label;
    std::string_view command;
    std::optional<std::string> keys;
    bool operator==(const Listed&) const = default;
  };
  std::vector<Listed> listed;
  for (const ZoomEntry& entry : zoom_entries()) {
    // An entry works in one of two ways: it names a command and has Action::None, or it has an
    // action and an empty command. Fit visible is the one listed with a command.
    EXPECT_EQ(entry.command.empty(), entry.action != Action::None) << entry.label;
    listed.push_back(
        {entry.label, entry.command, entry.keys ? std::optional(commands::shortcut_label(*entry.keys)) : std::nullopt});
  }
  const std::vector<Listed> expected = {
      {"Actual size", "", std::nullopt},  // Ctrl + digits pick tabs
      {"Zoom to page level", "", "Ctrl+0"},
      {"Fit to width", "", std::nullopt},
      {"Fit to height", "", std::nullopt},
      {"Fit visible", "view.fit_visible", std::nullopt},  // the menu shows the command's own
      {"Zoom in", "", "Ctrl++"},
      {"Zoom out", "", "Ctrl+\xE2\x88\x92"},
      {"Rotate view clockwise", "", "Ctrl+Shift++"},
      {"Rotate view counterclockwise", "", "Ctrl+Shift+\xE2\x88\x92"},
  };
  EXPECT_EQ(listed, expected);
  // The entry holds the command only as text, so a lookup shows that the id really names a command
  // in the table.
  EXPECT_NE(command_table::find("view.fit_visible"), nullptr);
}

// What the view must hold after the action, starting from fit to width, zoom 1.7, rotation 90 and
// page 3. Values equal to the start mean the action leaves them alone.
struct ActionCase {
  Action action;
  FitMode fit;
  float zoom;
  std::uint16_t rotation;
  bool back_at_page;  // scrolls to the current page's top (zooming keeps its anchor instead)
};

TEST(ZoomEntries, EachActionChangesTheViewAsItsKeysDo) {
  const ActionCase cases[] = {
      {Action::ActualSize, FitMode::None, 1.0f, 90, false},
      {Action::PageLevel, FitMode::Page, 1.7f, 90, true},
      {Action::FitWidth, FitMode::Width, 1.7f, 90, true},
      {Action::FitHeight, FitMode::Height, 1.7f, 90, true},
      {Action::ZoomIn, FitMode::None, *canvas::zoom_step(1.7f, true), 90, false},
      {Action::ZoomOut, FitMode::None, *canvas::zoom_step(1.7f, false), 90, false},
      {Action::RotateClockwise, FitMode::Width, 1.7f, 180, true},
      {Action::RotateCounterclockwise, FitMode::Width, 1.7f, 0, true},
  };
  for (const ActionCase& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.action));
    DocView view;
    // The start values make changes visible: zooming must drop the width fit to None, and from 90
    // a turn either way gives 180 or 0.
    view.canvas.fit = FitMode::Width;
    view.canvas.zoom = 1.7f;
    view.canvas.rotation = 90;
    view.canvas.current_page = 3;
    apply(view, c.action);
    EXPECT_EQ(view.canvas.fit, c.fit);
    EXPECT_FLOAT_EQ(view.canvas.zoom, c.zoom);
    EXPECT_EQ(view.canvas.rotation, c.rotation);
    // Rows with false make no claim about scroll_request; they only skip the check.
    if (c.back_at_page) {
      ASSERT_TRUE(view.canvas.scroll_request);
      EXPECT_EQ(view.canvas.scroll_request->page, 3u);
      EXPECT_EQ(view.canvas.scroll_request->fraction, 0);
    }
  }
}

// Whether an entry is enabled follows from the view's history alone, so the test drives it with a
// jump and a step instead of a document.
TEST(NavigationEntries, StepThroughTheHistoryOnlyWhereItHasPages) {
  const std::span<const NavigationEntry> entries = navigation_entries();
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].label, "Previous view");
  EXPECT_TRUE(entries[0].back);
  EXPECT_EQ(entries[1].label, "Next view");
  EXPECT_FALSE(entries[1].back);
  EXPECT_EQ(commands::shortcut_label(entries[0].keys), "Ctrl+[");
  EXPECT_EQ(commands::shortcut_label(entries[1].keys), "Ctrl+]");
  canvas::ViewState view;  // freshly opened: neither way leads anywhere
  EXPECT_FALSE(navigation_enabled(view, true));
  EXPECT_FALSE(navigation_enabled(view, false));
  // Jumping from page 0 to 4 puts 0 on the back list and leaves the forward list empty.
  canvas::record_jump(view.history, 0, 4);
  EXPECT_TRUE(navigation_enabled(view, true));
  EXPECT_FALSE(navigation_enabled(view, false));
  // This step takes 0 off the back list and puts 4 on the forward list, which swaps the two
  // answers. The assertion asks whether the optional holds a page, so landing on page 0 passes.
  ASSERT_TRUE(canvas::step_history(view.history, 4, true, 10));
  EXPECT_FALSE(navigation_enabled(view, true));
  EXPECT_TRUE(navigation_enabled(view, false));
}

}  // namespace
}  // namespace vl::desktop::view_menu
