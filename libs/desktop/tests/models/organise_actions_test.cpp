/*
 * Checks the selection in the page view and the toolbar that works on it. click_page and
 * select_pages update the selected pages and the caller's current page, and acted_on_pages turns
 * them into the pages to work on. pages_control_request makes one request from such pages, and
 * leave_request hands an edit back or keeps a page action in the state. Page numbers count from 0
 * except in the status text. The bar tests stand apart and ask fit_organise_bar only what to show
 * in a given width.
 */
#include <gtest/gtest.h>

#include <vector>

#include "desktop/models/organise_state.hpp"
#include "desktop/models/page_toolbar.hpp"

namespace vl::desktop::organise {
namespace {

shell::Modifiers with(bool shift, bool ctrl) {
  shell::Modifiers modifiers;
  modifiers.shift = shift;
  modifiers.ctrl = ctrl;
  return modifiers;
}

// select_pages is given 4 before 2 and the test expects {2, 4}, so the comparisons rely on the set
// being walked in page order.
std::vector<std::uint64_t> selected(const OrganiseState& state) {
  return {state.selected_pages.begin(), state.selected_pages.end()};
}

// current goes in and comes out: a click on an existing page moves it there, and a Shift-click
// without an anchor starts its range from the value passed in. Plain and Ctrl-clicks move the
// anchor, Shift-clicks do not. Each step builds on the one before, so their order matters.
TEST(OrganiseSelection, ClicksPickOneToggleOrExtendFromTheAnchor) {
  OrganiseState state;
  std::uint64_t current = 2;
  // Shift without an anchor extends from the current page.
  state.click_page(5, with(true, false), 10, current);
  EXPECT_EQ(selected(state), (std::vector<std::uint64_t>{2, 3, 4, 5}));
  EXPECT_EQ(current, 5u);
  EXPECT_FALSE(state.selection_anchor);
  state.click_page(7, with(false, false), 10, current);
  EXPECT_EQ(selected(state), std::vector<std::uint64_t>{7});
  EXPECT_EQ(state.selection_anchor, 7u);
  state.click_page(3, with(true, false), 10, current);  // backwards, anchor kept
  EXPECT_EQ(selected(state), (std::vector<std::uint64_t>{3, 4, 5, 6, 7}));
  EXPECT_EQ(state.selection_anchor, 7u);
  state.click_page(5, with(false, true), 10, current);  // Ctrl takes one out
  EXPECT_EQ(selected(state), (std::vector<std::uint64_t>{3, 4, 6, 7}));
  EXPECT_EQ(state.selection_anchor, 5u);
  state.click_page(9, with(false, true), 10, current);  // and adds one
  EXPECT_EQ(selected(state), (std::vector<std::uint64_t>{3, 4, 6, 7, 9}));
  state.click_page(10, with(false, false), 10, current);  // no such page
  // Ten pages end at index 9, so 10 must be turned down before anything changes; a plain click
  // would otherwise have replaced the five selected pages.
  EXPECT_EQ(current, 9u);
  EXPECT_EQ(state.selected_pages.size(), 5u);
}

TEST(OrganiseSelection, SelectingPagesKeepsThoseThatExistAndTheScaleStaysInRange) {
  OrganiseState state;
  std::uint64_t current = 0;
  const std::vector<std::size_t> pages = {4, 2, 12};
  EXPECT_TRUE(state.select_pages(pages, 5, current));
  EXPECT_EQ(selected(state), (std::vector<std::uint64_t>{2, 4}));
  EXPECT_EQ(current, 2u);
  EXPECT_FALSE(state.select_pages({}, 5, current));
  EXPECT_TRUE(state.selected_pages.empty());
  EXPECT_EQ(current, 2u);
  EXPECT_EQ(acted_on_pages(state, 3), std::vector<std::uint64_t>{3});  // nothing picked: the current page

  state.set_grid_zoom(2.9f * kGridZoomStep);
  EXPECT_FLOAT_EQ(state.grid_zoom, 3.0f);
  state.set_grid_zoom(0.1f);
  EXPECT_FLOAT_EQ(state.grid_zoom, 0.5f);
  state.set_grid_zoom(std::numeric_limits<float>::quiet_NaN());
  EXPECT_FLOAT_EQ(state.grid_zoom, 0.5f);
  // Infinity is ignored like NaN; holding it to the range would have given 3.0.
  state.set_grid_zoom(std::numeric_limits<float>::infinity());
  EXPECT_FLOAT_EQ(state.grid_zoom, 0.5f);
}

// A move is refused when the pages already include the one at that edge: index 0 for earlier,
// index 4 of 5 for later. Rotating or extracting all pages is fine, deleting them is not.
TEST(OrganiseToolbar, WhichControlsActOnWhichPages) {
  using C = PagesControl;
  struct Case {
    C control;
    std::vector<std::uint64_t> acted;
    std::uint64_t count;
    bool enabled;
  };
  const Case cases[] = {
      {C::Delete, {0, 1, 2}, 3, false},  // every page: a document keeps one
      {C::Delete, {0, 1}, 3, true},      // all but one
      {C::MoveEarlier, {0, 2}, 5, false}, {C::MoveEarlier, {1, 2}, 5, true},        {C::MoveLater, {2, 4}, 5, false},
      {C::MoveLater, {2, 3}, 5, true},    {C::RotateClockwise, {0, 1, 2}, 3, true}, {C::InsertBlank, {4}, 5, true},
      {C::Extract, {0, 1, 2}, 3, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(pages_control_enabled(c.control, c.acted, c.count), c.enabled) << static_cast<int>(c.control);
  }
}

// Requests are made without asking pages_control_enabled: MoveLater gets one here though page 5 of
// 6 is the last, so the caller has to check first. The move targets are 1 and 3, one either side
// of 2, the first page acted on.
TEST(OrganiseToolbar, EachControlLeavesItsOneRequest) {
  std::vector<render::inspect::PageGeometry> pages(6);
  pages[3].page_box = {0, 0, 612, 792};
  // The box runs from 10 to 10 across and from 10 to 400 upwards, so a blank page sized after it
  // would be 0 by 390; the width is raised to 1.
  pages[5].page_box = {10, 10, 10, 400};  // no width
  const std::vector<std::uint64_t> acted = {2, 3, 5};
  using C = PagesControl;
  struct Case {
    C control;
    std::vector<std::uint64_t> acted;
    PagesRequest request;
  };
  const Case cases[] = {
      {C::RotateCounterclockwise, acted, engine::Edit(engine::RotatePages{{2, 3, 5}, -90})},
      {C::RotateClockwise, acted, engine::Edit(engine::RotatePages{{2, 3, 5}, 90})},
      {C::Delete, acted, engine::Edit(engine::DeletePages{{2, 3, 5}})},
      {C::MoveEarlier, acted, engine::Edit(engine::MovePages{{2, 3, 5}, 1})},
      {C::MoveLater, acted, engine::Edit(engine::MovePages{{2, 3, 5}, 3})},
      {C::InsertBlank, {1, 3}, engine::Edit(engine::InsertBlankPage{4, 612, 792})},  // after the last, its size
      {C::InsertBlank, acted, engine::Edit(engine::InsertBlankPage{6, 1, 390})},     // a width of at least 1
      {C::InsertFile, acted, PageAction{PageActionKind::InsertFile}},
      {C::Extract, acted, PageAction{PageActionKind::ExtractPages}},
      {C::Split, acted, PageAction{PageActionKind::SplitFiles}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(pages_control_request(c.control, c.acted, pages), c.request) << static_cast<int>(c.control);
  }
  // An edit comes back to be applied; a page action waits in its slot.
  OrganiseState state;
  EXPECT_EQ(leave_request(state, pages_control_request(C::Delete, acted, pages)),
            engine::Edit(engine::DeletePages{{2, 3, 5}}));
  EXPECT_FALSE(state.page_action);
  EXPECT_FALSE(leave_request(state, pages_control_request(C::Extract, acted, pages)));
  EXPECT_EQ(state.page_action, PageAction{PageActionKind::ExtractPages});
}

// Extract has a control on the bar, yet its command maps to none, so a caller has to handle an
// empty result.
TEST(OrganiseToolbar, CommandsStandForTheControlsOfTheBar) {
  EXPECT_EQ(pages_control_for_command("page.rotate"), PagesControl::RotateClockwise);
  EXPECT_EQ(pages_control_for_command("page.rotate_ccw"), PagesControl::RotateCounterclockwise);
  EXPECT_EQ(pages_control_for_command("page.delete"), PagesControl::Delete);
  EXPECT_EQ(pages_control_for_command("page.insert_blank"), PagesControl::InsertBlank);
  // The dialogs' commands stay the dialogs'.
  EXPECT_EQ(pages_control_for_command("page.extract"), std::nullopt);
  EXPECT_EQ(pages_control_for_command("page.rotate_dialog"), std::nullopt);
  // Each control of the bar has its icon and tooltip, in the bar's order.
  ASSERT_EQ(pages_controls().size(), 9u);
  EXPECT_EQ(pages_controls()[0].icon, "rotate-ccw");
  EXPECT_EQ(pages_controls()[2].tooltip, "Delete pages (Delete)");
  EXPECT_EQ(pages_controls()[8].tooltip, "Move later");
}

TEST(OrganiseToolbar, StatusTextSelectEntriesAndScaleSteps) {
  EXPECT_EQ(organise_status_text(0, 2, 12), "Page 3 of 12");
  EXPECT_EQ(organise_status_text(1, 2, 12), "1 page selected");
  EXPECT_EQ(organise_status_text(4, 2, 12), "4 pages selected");

  ASSERT_EQ(select_entries().size(), 6u);
  EXPECT_EQ(select_entries()[1].label, "Odd pages");
  EXPECT_EQ(select_entries()[1].filter, (std::pair<std::uint8_t, std::uint8_t>{2, 0}));
  EXPECT_EQ(select_entries()[2].filter, (std::pair<std::uint8_t, std::uint8_t>{1, 0}));
  EXPECT_EQ(select_entries()[4].filter, (std::pair<std::uint8_t, std::uint8_t>{0, 2}));
  EXPECT_FALSE(select_entries()[5].filter);

  // No value means the scale is already at the end of its range. Otherwise the step multiplies or
  // divides by 1.25 without holding the result: 2.9 gives 3.625, which set_grid_zoom cuts to 3.0.
  EXPECT_EQ(grid_zoom_in(3.0f), std::nullopt);
  EXPECT_FLOAT_EQ(*grid_zoom_in(2.9f), 3.625f);  // the step may pass the range
  EXPECT_FLOAT_EQ(*grid_zoom_in(1.0f), 1.25f);
  EXPECT_EQ(grid_zoom_out(0.5f), std::nullopt);
  EXPECT_FLOAT_EQ(*grid_zoom_out(1.0f), 0.8f);
}

// A bar of ten 38-wide controls: 150 for the status box, whose text is 90
// wide; 140 for the zoom controls, 38 for More, 120 for Save, 30 for Close
// and 20 for its icon alone.
OrganiseBarFit fit_in(float room) {
  // Only the room varies, so the limits tested below can be added up from these widths: the whole
  // bar needs 150 + 380 + 140 + 120 + 30 = 820.
  static const std::vector<float> controls(10, 38);
  return fit_organise_bar({.status_box = 150,
                           .status_text = 90,
                           .status_least = 48,
                           .controls = controls,
                           .zoom = 140,
                           .more = 38,
                           .save = 120,
                           .close = 30,
                           .close_icon = 20},
                          room);
}

// The values are status width, number of controls, zoom, more, save and close label; rows with
// four leave the last two at their defaults, both shown. Each limit is the sum of what is left:
// 820 - 60 = 760 with the narrower box, and swapping zoom's 140 for the menu's 38 gives 658.
TEST(OrganiseToolbar, TheBarGivesWayInItsOrderAsItNarrows) {
  EXPECT_EQ(fit_in(1000), (OrganiseBarFit{150, 10, true, false}));
  EXPECT_EQ(fit_in(820), (OrganiseBarFit{150, 10, true, false})) << "all of it, just";
  EXPECT_EQ(fit_in(819), (OrganiseBarFit{90, 10, true, false})) << "the box narrows to its text";
  EXPECT_EQ(fit_in(760), (OrganiseBarFit{90, 10, true, false}));
  EXPECT_EQ(fit_in(759), (OrganiseBarFit{90, 10, false, true})) << "the zoom controls go into the menu";
  EXPECT_EQ(fit_in(658), (OrganiseBarFit{90, 10, false, true}));
  EXPECT_EQ(fit_in(657), (OrganiseBarFit{90, 9, false, true})) << "then the pages controls, from the last";
  EXPECT_EQ(fit_in(316), (OrganiseBarFit{90, 1, false, true}));
  EXPECT_EQ(fit_in(278), (OrganiseBarFit{90, 0, false, true}));
  EXPECT_EQ(fit_in(277), (OrganiseBarFit{89, 0, false, true})) << "then the status text is cut short";
  EXPECT_EQ(fit_in(236), (OrganiseBarFit{48, 0, false, true}));
  // At 235 only 47 would be left for the text, under its least width of 48, so it goes altogether.
  EXPECT_EQ(fit_in(235), (OrganiseBarFit{0, 0, false, true})) << "and left out";
  EXPECT_EQ(fit_in(188), (OrganiseBarFit{0, 0, false, true}));
  EXPECT_EQ(fit_in(187), (OrganiseBarFit{0, 0, false, true, true, false})) << "then Close keeps only its icon";
  EXPECT_EQ(fit_in(178), (OrganiseBarFit{0, 0, false, true, true, false}));
  EXPECT_EQ(fit_in(177), (OrganiseBarFit{0, 0, false, true, false, false})) << "at last Save pages goes into the menu";
  // The menu and Close's icon, 38 + 20 = 58, stay even when the room is smaller, so the result can
  // be wider than the room given.
  EXPECT_EQ(fit_in(10), (OrganiseBarFit{0, 0, false, true, false, false}));
}

// Starts at 58, the narrowest bar that can fit, and compares each width with the one before to
// catch a part that vanishes as the room grows. Steps of 0.5 are exact in a float here, so the
// loop really reaches 1000.
TEST(OrganiseToolbar, WhatTheBarShowsFitsItsRoomAndOnlyGrowsWithIt) {
  OrganiseBarFit before = fit_in(58);
  for (float room = 58; room <= 1000; room += 0.5f) {
    SCOPED_TRACE(room);
    const OrganiseBarFit fit = fit_in(room);
    const float used = fit.status + 38 * static_cast<float>(fit.controls) + (fit.zoom ? 140 : 0) + (fit.more ? 38 : 0) +
                       (fit.save ? 120 : 0) + (fit.close_label ? 30 : 20);
    EXPECT_LE(used, room);
    EXPECT_EQ(fit.more, !fit.zoom) << "the menu holds the zoom controls whenever it shows";
    EXPECT_TRUE(fit.controls == 10 || !fit.zoom) << "the zoom controls go first";
    EXPECT_GE(fit.controls, before.controls);
    EXPECT_GE(fit.status, before.status);
    EXPECT_GE(fit.save, before.save);
    EXPECT_GE(fit.close_label, before.close_label);
    before = fit;
  }
}

}  // namespace
}  // namespace vl::desktop::organise
