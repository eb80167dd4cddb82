// The View menu's rules: which page display entry is checked and whether
// the cover page box may change, per layout, and which zoom entries change
// the view and which run a command.
#include "desktop/models/view_menu.hpp"

#include <gtest/gtest.h>

#include "desktop/canvas/page_layout.hpp"

namespace vl::desktop::view_menu {
namespace {

using canvas::FitMode;
using canvas::PageLayout;

// One row of the table: layout and cover are what the view is set to, checked and cover_enabled
// are what the menu must then show. The index in checked is the index of the entry in
// page_display's result.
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
    // The checks below index entries up to 3, so a list of another length must end the test here.
    ASSERT_EQ(entries.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
      EXPECT_EQ(entries[i].checked, c.checked[i]) << canvas::layout_name(c.layout) << " " << entries[i].label;
      // The first three entries are expected to be enabled in every layout; only the cover box, at
      // index 3, follows the row. With Single, index 3 gives false || false, so the box must be
      // disabled.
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

TEST(ZoomEntries, ActualSizeAndPageLevelChangeTheViewTheOthersRunCommands) {
  std::vector<std::pair<std::string_view, std::string_view>> listed;
  // Labels and commands are gathered into pairs so that one comparison covers the order, the texts
  // and the number of entries.
  for (const ZoomEntry& entry : zoom_entries()) listed.emplace_back(entry.label, entry.command);
  const std::vector<std::pair<std::string_view, std::string_view>> expected = {
      {"Fit to width scrolling", "view.fit_width_scrolling"},
      {"Fit one full page", "view.fit_one_page"},
      {"Actual size", ""},
      {"Zoom to page level", ""},
      {"Fit visible", "view.fit_visible"}};
  EXPECT_EQ(listed, expected);
  for (const ZoomEntry& entry : zoom_entries()) {
    // Each entry has either a command or an action, not both and not neither: the command must be
    // empty exactly when the action is other than None.
    EXPECT_EQ(entry.command.empty(), entry.action != Action::None) << entry.label;
    if (!entry.command.empty()) {
      // Commands are held by name only, so a name the command table doesn't know would show up
      // here and not when compiling.
      EXPECT_NE(command_table::find(entry.command), nullptr) << entry.command;
    }
  }
}

TEST(ZoomEntries, ActualSizeIsExactlyOneWithNoFitAndPageLevelFitsThePage) {
  DocView view;
  // The starting fit and zoom differ from what both actions must leave, so an action that did
  // nothing would fail.
  view.canvas.fit = FitMode::Width;
  view.canvas.zoom = 1.7f;
  view.canvas.current_page = 3;
  apply(view, Action::ActualSize);
  EXPECT_EQ(view.canvas.zoom, 1.0f);
  EXPECT_EQ(view.canvas.fit, FitMode::None);
  // Clears whatever request ActualSize may have left, so that the one checked below can only come
  // from PageLevel.
  view.canvas.scroll_request.reset();
  apply(view, Action::PageLevel);
  EXPECT_EQ(view.canvas.fit, FitMode::Page);
  ASSERT_TRUE(view.canvas.scroll_request);
  EXPECT_EQ(view.canvas.scroll_request->page, 3u);  // back at the current page
  EXPECT_EQ(view.canvas.zoom, 1.0f);                // the fit sizes it when drawn
}

}  // namespace
}  // namespace vl::desktop::view_menu
