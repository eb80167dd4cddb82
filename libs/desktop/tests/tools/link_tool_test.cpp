// The link tool: the pure step over a placed page (the rubber band and the
// area it leaves, hitting, selecting and opening links, what it drops),
// its keys and colours, and in the application on a page built here: a
// drag opens the link dialog whose OK makes one link with that area in one
// undo step, a click selects it and Delete removes it.
#include "tools/link/link_steps.hpp"

#include <gtest/gtest.h>

#include "app_window_fixture.hpp"
#include "locked_pdf.hpp"
#include "placed_letter.hpp"
#include "support/open_save.hpp"
#include "testkit/small_pdfs.hpp"
#include "tools/link/link_tool.hpp"
#include "widget_lookup.hpp"

namespace vl::desktop {
namespace {

using annot::links::LinkInfo;
using canvas::PageCursor;
using canvas::PageInput;
using canvas::PagePlacement;
using link_ui::LinkRef;
using render::inspect::PageGeometry;

using test::letter;
using test::Placed;

// The index is the link's own number on its page, not its position in kLinks: B is second there
// but has index 3, so a hit reported as LinkRef{0, 3} shows that the two are not mixed up.
LinkInfo link(std::size_t index, cos::Rect rect, std::size_t page = 0) {
  return LinkInfo{page, index, std::nullopt, rect, {annot::links::LinkTarget::Page{0}}, {}};
}

// On the upright page: A at screen (150, 100)..(200, 150), B over its
// lower right part at (175, 125)..(225, 175), C the same as A on page 1.
const std::vector<LinkInfo> kLinks = {link(0, {100, 592, 200, 692}), link(3, {150, 542, 250, 642}),
                                      link(0, {100, 592, 200, 692}, 1)};

// Press and pointer share one point, so the input carries no travel. The time, in seconds, matters
// where two clicks are compared.
PageInput click_at(std::array<float, 2> p, double now) {
  return PageInput{.pointer = p, .press_origin = p, .clicked = true, .now = now};
}

// The page number handed over is 0 whatever the placement, while the list also holds C on page 1.
// The screen positions given above for A and B hold only for the upright default page.
link_ui::LinkStep step(link_ui::LinkToolState& state, const PageInput& input, const Placed& page = letter(0)) {
  return link_ui::link_step(state, input, page.placement, 0, page.geometry, kLinks);
}

// Pressed at `from`, dragged and let go at `to` (unknown: the pointer left).
void drag(link_ui::LinkToolState& state, const Placed& page, std::array<float, 2> from,
          std::optional<std::array<float, 2>> to) {
  // The pointer has already travelled 8 points each way when the drag is reported, yet the band
  // has to begin at the press origin. The check on state.drag below would fail if it began here.
  const std::array<float, 2> past{from[0] + 8, from[1] + 8};
  EXPECT_TRUE(step(state, {.pointer = past, .press_origin = from, .held = true, .drag_started = true}, page).handled);
  EXPECT_EQ(state.drag, (link_ui::LinkDrag{0, from}));
  EXPECT_TRUE(step(state, {.pointer = to, .press_origin = from, .held = true}, page).handled);
  // Letting go ends the band whether or not an area comes of it; the area, if there is one, is
  // left in pending_new for the caller to look at.
  EXPECT_TRUE(step(state, {.pointer = to, .press_origin = from, .drag_stopped = true}, page).handled);
  EXPECT_FALSE(state.drag);
}

// The upright page starts at screen (100, 50) with half a screen point to a PDF point, so user x =
// (sx - 100) * 2 and y = 792 - (sy - 50) * 2. Screen (150, 100) becomes (100, 692) and (250, 200)
// becomes (300, 492), the corners of the first row.
TEST(LinkStep, ADragLeavesTheUserSpaceAreaClippedToThePage) {
  struct Case {
    const char* what;
    std::uint16_t rotation;
    std::array<float, 2> from;
    std::optional<std::array<float, 2>> to;
    std::optional<cos::Rect> area;
  };
  // The two small rows enclose the limit of 4 screen points. The 3.9 wide band is refused although
  // it is 100 high, so a long side does not make up for a short one; 4 x 4 passes and is 8 x 8 in
  // user space.
  const Case cases[] = {
      {"inside the page", 0, {150, 100}, std::array<float, 2>{250, 200}, cos::Rect{100, 492, 300, 692}},
      // Clipped at screen (406, 446), the page's bottom-right corner.
      {"past the page's edge", 0, {300, 300}, std::array<float, 2>{900, 900}, cos::Rect{400, 0, 612, 292}},
      // Display (u, v) is user (v, u): u 400..792, v 300..612.
      {"on a turned page", 90, {300, 200}, std::array<float, 2>{900, 900}, cos::Rect{300, 400, 612, 792}},
      {"3.9 points wide", 0, {150, 100}, std::array<float, 2>{153.9f, 200}, std::nullopt},
      {"4 x 4 points", 0, {150, 100}, std::array<float, 2>{154, 104}, cos::Rect{100, 684, 108, 692}},
      {"let go off the canvas", 0, {150, 100}, std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    // A fresh state for each row, or an area left by an earlier row could pass for the result of
    // this one.
    link_ui::LinkToolState state;
    drag(state, letter(c.rotation), c.from, c.to);
    if (!c.area) {
      EXPECT_FALSE(state.pending_new) << c.what;
      continue;
    }
    // Fatal, because the lines below read through the optional.
    ASSERT_TRUE(state.pending_new) << c.what;
    EXPECT_EQ(state.pending_new->page, 0u);
    const cos::Rect& got = state.pending_new->area;
    EXPECT_NEAR(got.x0, c.area->x0, 1e-3) << c.what;
    EXPECT_NEAR(got.y0, c.area->y0, 1e-3) << c.what;
    EXPECT_NEAR(got.x1, c.area->x1, 1e-3) << c.what;
    EXPECT_NEAR(got.y1, c.area->y1, 1e-3) << c.what;
  }
}

// A covers screen x 150..200 and y 100..150. A point at y 98 is exactly 2 away and still hits, x
// 203 is 3 away and misses. In the overlap the order of the list decides, so A wins over B.
TEST(LinkStep, ClicksHitTheFirstLinkWithinTwoPointsAndSelectOrDeselect) {
  struct Case {
    const char* what;
    std::array<float, 2> point;
    std::optional<LinkRef> selected;
    PageCursor cursor;
  };
  const Case cases[] = {
      {"inside A", {160, 110}, LinkRef{0, 0}, PageCursor::PointingHand},
      {"where A and B overlap, A is first", {190, 140}, LinkRef{0, 0}, PageCursor::PointingHand},
      {"inside B only", {220, 170}, LinkRef{0, 3}, PageCursor::PointingHand},
      {"1 point right of A", {201, 110}, LinkRef{0, 0}, PageCursor::PointingHand},
      {"2 points above A", {160, 98}, LinkRef{0, 0}, PageCursor::PointingHand},
      {"3 points right of A", {203, 110}, std::nullopt, PageCursor::Crosshair},
      {"empty page area", {300, 300}, std::nullopt, PageCursor::Crosshair},
  };
  for (const Case& c : cases) {
    link_ui::LinkToolState state;
    // Index 9 belongs to no link in kLinks, so a selection left untouched can't be taken for a
    // hit, and the rows that expect none show that a click on nothing clears it.
    state.selected = LinkRef{0, 9};  // an earlier selection
    const link_ui::LinkStep got = step(state, click_at(c.point, 1));
    // A click on empty page area counts as handled too, since it changes the selection.
    EXPECT_TRUE(got.handled) << c.what;
    EXPECT_EQ(got.cursor, c.cursor) << c.what;
    EXPECT_EQ(state.selected, c.selected) << c.what;
    EXPECT_FALSE(state.pending_open) << c.what;
  }
  // Beside the page nothing is handled; hovering the page without a click
  // handles only a held button.
  link_ui::LinkToolState state;
  // The page begins at x 100, so this point lies to its left.
  EXPECT_FALSE(step(state, click_at({50, 110}, 1)).handled);
  EXPECT_FALSE(step(state, {.pointer = std::array<float, 2>{160, 110}}).handled);
  EXPECT_TRUE(step(state, {.pointer = std::array<float, 2>{160, 110}, .held = true}).handled);
  // An input without a pointer, as when it is off the canvas.
  EXPECT_FALSE(step(state, {}).handled);
}

// The first click leaves its time in last_click and the second is measured against it: 0.4 seconds
// opens, 0.6 does not, and both must hit the same link. A double-click reported by the input opens
// even at 0.6 seconds.
TEST(LinkStep, TwoQuickClicksOrADoubleClickOpenTheLink) {
  struct Case {
    const char* what;
    double second;  // time of the second click; the first is at 10
    std::array<float, 2> second_at;
    bool double_click;
    bool opens;
  };
  const Case cases[] = {
      {"0.4 seconds apart", 10.4, {160, 110}, false, true},
      {"0.6 seconds apart", 10.6, {160, 110}, false, false},
      {"0.4 seconds apart on another link", 10.4, {220, 170}, false, false},
      {"reported as a double-click", 10.6, {160, 110}, true, true},
  };
  for (const Case& c : cases) {
    link_ui::LinkToolState state;
    step(state, click_at({160, 110}, 10));
    EXPECT_FALSE(state.pending_open) << c.what;
    PageInput second = click_at(c.second_at, c.second);
    second.double_clicked = c.double_click;
    step(state, second);
    EXPECT_EQ(state.pending_open.has_value(), c.opens) << c.what;
    if (c.opens) {
      EXPECT_EQ(state.pending_open, (LinkRef{0, 0})) << c.what;
      EXPECT_FALSE(state.last_click) << c.what;  // a third click does not open again
    } else {
      // A second click that opens nothing takes the place of the first. After clicks at 10 and
      // 10.6 the next one is measured from 10.6.
      ASSERT_TRUE(state.last_click) << c.what;
      EXPECT_EQ(state.last_click->time, c.second) << c.what;
    }
  }
}

// link_keys changes the selection itself but only returns the edit, which the caller has to apply.
// `used` tells whether the key was taken: with typing under way or nothing selected it stays false
// and the state is left alone.
TEST(LinkKeys, DeleteRemovesTheSelectionEscapeLetsGoTypingWins) {
  struct Case {
    const char* what;
    bool selected, typing, del, escape;
    bool used;
    std::optional<engine::Edit> edit;
    bool still_selected;
  };
  const Case cases[] = {
      {"Delete", true, false, true, false, true, engine::DeleteLink{2, 5}, false},
      {"Escape", true, false, false, true, true, std::nullopt, false},
      {"Delete while typing", true, true, true, false, false, std::nullopt, true},
      {"nothing selected", false, false, true, true, false, std::nullopt, false},
      {"no key", true, false, false, false, false, std::nullopt, true},
  };
  for (const Case& c : cases) {
    link_ui::LinkToolState state;
    // Page and index differ, so swapping them on the way into DeleteLink would show.
    if (c.selected) state.selected = LinkRef{2, 5};
    const link_ui::LinkKeys keys = link_ui::link_keys(state, c.typing, c.del, c.escape);
    EXPECT_EQ(keys.used, c.used) << c.what;
    EXPECT_EQ(keys.edit, c.edit) << c.what;
    EXPECT_EQ(state.selected.has_value(), c.still_selected) << c.what;
  }
  EXPECT_EQ(engine::Edit(engine::DeleteLink{2, 5}).label(), "Delete link");
}

// Alpha is scaled along with the colour: at 0.6, 20, 115, 230 and 255 give 12, 69, 138 and 153. At
// 0.08 the red part is 1.6 and must become 2, which cutting off the fraction would miss.
TEST(LinkColour, ScaledComponentsAreRounded) {
  using Colour = std::array<std::uint8_t, 4>;
  EXPECT_EQ(link_ui::link_colour(1), (Colour{20, 115, 230, 255}));
  EXPECT_EQ(link_ui::link_colour(0.6), (Colour{12, 69, 138, 153}));
  EXPECT_EQ(link_ui::link_colour(0.08), (Colour{2, 9, 18, 20}));
}

// Runs the same tool through the application's window, with real input events, the dialog and the
// undo history, on a 400 x 600 page.
class LinkFlow : public test::AppWindowFixture {
 protected:
  void SetUp() override {
    ASSERT_TRUE(test::open_pdf_bytes(app_, "page.pdf", std::nullopt,
                                     std::make_shared<const base::ReadOnlyBytes>(
                                         testkit::sized_page_pdf(400, 600, "BT /F1 24 Tf 72 300 Td (Link) Tj ET")),
                                     std::nullopt)
                    .ok());
    ASSERT_TRUE(app_.run_command("view.fit_one_page").ok());  // the whole page in view
    settle();
  }
  // Looked up anew on each call, so view(), document(), links() and tool() follow the active
  // document once a test opens a second one.
  DocView& view() { return *app_.active_view(); }
  const engine::Document& document() { return *app_.engine().document(view().id); }
  // Read from the parsed document rather than from the tool's state, so the tests see what the
  // edit really wrote.
  std::vector<LinkInfo> links() { return annot::links::list_links(document().parsed()->document); }
  link_ui::LinkToolState& tool() { return app_.unit<LinkTool>().state(view().id); }
  // Fractions of the first placed page, counted from its top-left corner with y down, which keeps
  // the tests independent of window size and zoom. The page must already be placed, hence the
  // settle() in SetUp.
  std::array<float, 2> at(float fx, float fy) {
    const canvas::Rect& r = view().placements.front().second.rect;
    return {r[0] + fx * (r[2] - r[0]), r[1] + fy * (r[3] - r[1])};
  }
  // Half a click: callers send one call for down and one for up, with the pointer already at the
  // place.
  void press(std::array<float, 2> p, bool down) {
    send({shell::PointerButtonEvent{p[0], p[1], shell::PointerButton::Primary, down, {}}});
  }
  // The link dialog a drag opened, confirmed as a link to the first page.
  void confirm_page_link() {
    // A fatal check here leaves only this helper, not the test that called it; both callers count
    // the links right afterwards.
    ASSERT_EQ(app_.dialog(), Dialog{DialogKind::LinkProps});
    for (const char* role : {"RadioButton", "Button"}) {
      // `role` is a plain char pointer; the std::string on the other side makes this compare the
      // text and not the addresses.
      const std::optional<a11y::NodeId> node =
          enabled_widget(app_, role, role == std::string("Button") ? "OK" : "Go to a page view");
      ASSERT_TRUE(node) << role;
      send({shell::WidgetAction{shell::WidgetActionKind::Click, *node}});
    }
    EXPECT_FALSE(app_.dialog());
  }
};

TEST_F(LinkFlow, ADragMakesOneLinkAClickSelectsItDeleteRemovesIt) {
  ASSERT_TRUE(app_.run_command("edit.link").ok());
  EXPECT_EQ(app_.ctx().tools().current().tag, QuickToolTag::Link);
  EXPECT_EQ(app_.notice()->text, "Drag a rectangle to create a link; double-click a link to edit it");

  // This is the fixture's own drag, which hides the four-argument function above inside the class.
  drag(at(0.25f, 0.2f), at(0.75f, 0.6f));
  confirm_page_link();
  const std::vector<LinkInfo> made = links();
  ASSERT_EQ(made.size(), 1u);
  // x 0.25..0.75 of 400, y 600 - (0.2..0.6 of 600), within a screen point.
  EXPECT_NEAR(made[0].rect.x0, 100, 1.5);
  EXPECT_NEAR(made[0].rect.y0, 240, 1.5);
  EXPECT_NEAR(made[0].rect.x1, 300, 1.5);
  EXPECT_NEAR(made[0].rect.y1, 480, 1.5);
  EXPECT_EQ(made[0].target, (annot::links::LinkTarget{annot::links::LinkTarget::Page{0}}));
  EXPECT_EQ(document().undo_label(), "Add link");

  // A click inside selects it; Delete removes it in one undo step.
  const auto middle = at(0.5f, 0.4f);
  send({shell::PointerMoved{middle[0], middle[1]}});
  press(middle, true);
  press(middle, false);
  // The selection is a page and an index, so it must match the index that list_links gave for the
  // new link.
  ASSERT_EQ(tool().selected, (LinkRef{0, made[0].index}));
  send({shell::KeyEvent{shell::Key::Delete, true, false, {}}, shell::KeyEvent{shell::Key::Delete, false, false, {}}});
  settle();
  EXPECT_TRUE(links().empty());
  EXPECT_EQ(document().undo_label(), "Delete link");
  EXPECT_FALSE(tool().selected);

  // Undone, the link is back; another tool lets go of a selection.
  ASSERT_TRUE(app_.run_command("edit.undo").ok());
  settle();
  ASSERT_EQ(links().size(), 1u);
  // No PointerMoved is needed, as the pointer has stayed at this point since the first click.
  press(middle, true);
  press(middle, false);
  ASSERT_TRUE(tool().selected);
  ASSERT_TRUE(app_.run_command("page.crop").ok());
  settle();
  EXPECT_FALSE(tool().selected);
}

TEST_F(LinkFlow, AChangeOfTheDocumentLetsGoOfTheSelectedLink) {
  // Another annotation may take the selected place in Annots after a
  // change; Delete must not remove it.
  ASSERT_TRUE(app_.run_command("edit.link").ok());
  drag(at(0.25f, 0.2f), at(0.75f, 0.6f));
  confirm_page_link();
  ASSERT_EQ(links().size(), 1u);
  const auto middle = at(0.5f, 0.4f);
  send({shell::PointerMoved{middle[0], middle[1]}});
  press(middle, true);
  press(middle, false);
  // Without a selection to begin with, the check after the undo would prove nothing.
  ASSERT_TRUE(tool().selected);
  ASSERT_TRUE(app_.run_command("edit.undo").ok());
  settle();
  EXPECT_FALSE(tool().selected);
  // Redo brings the link back at its old place but not the selection, so the Delete that follows
  // has nothing to act on.
  ASSERT_TRUE(app_.run_command("edit.redo").ok());
  settle();
  send({shell::KeyEvent{shell::Key::Delete, true, false, {}}, shell::KeyEvent{shell::Key::Delete, false, false, {}}});
  settle();
  EXPECT_EQ(links().size(), 1u);
  // The newest undo step is still the redone one, so the key press recorded no deletion.
  EXPECT_EQ(document().undo_label(), "Add link");
}

TEST_F(LinkFlow, ADocumentThatForbidsEditingIgnoresDragsAndClicks) {
  // The tool has to be picked while the editable document is active, because the command is
  // disabled for the locked one. The choice outlasts the change of document, as checked below.
  ASSERT_TRUE(app_.run_command("edit.link").ok());
  const engine::FileBytes locked = test::locked_pdf();
  ASSERT_TRUE(locked);
  ASSERT_TRUE(test::open_pdf_bytes(app_, "locked.pdf", std::nullopt, locked, std::nullopt).ok());
  ASSERT_TRUE(app_.run_command("view.fit_one_page").ok());
  settle();
  ASSERT_FALSE(document().can_edit_content());
  EXPECT_FALSE(app_.command_enabled("edit.link"));
  ASSERT_EQ(app_.ctx().tools().current().tag, QuickToolTag::Link);
  // An earlier notice may still be showing, so its text is copied and compared after the drag
  // instead of expecting none.
  const std::optional<std::string> said = app_.notice() ? std::optional(app_.notice()->text) : std::nullopt;
  drag(at(0.25f, 0.2f), at(0.75f, 0.6f));
  // Nothing was tried: no link added, no refusal from the engine.
  EXPECT_EQ(app_.notice() ? std::optional(app_.notice()->text) : std::nullopt, said);
  EXPECT_TRUE(links().empty());
  // The drag is refused at its start: neither a band nor an area waiting for the dialog is left in
  // the locked document's state.
  EXPECT_FALSE(tool().drag);
  EXPECT_FALSE(tool().pending_new);
  EXPECT_FALSE(document().undo_label());
}

}  // namespace
}  // namespace vl::desktop
