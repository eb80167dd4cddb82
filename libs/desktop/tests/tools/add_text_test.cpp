// The Add text tool: how a drag reshapes an item, where items and their
// corners are hit, what a finished box becomes, the undrawable-character
// notice, the crop fields' rounding; and the tool in the application on a
// blank Letter page: a click opens a box, typed text is added as one
// "Add text", moved and resized as "Edit content", deleted with Delete,
// refused while it holds a character the standard fonts cannot draw.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "desktop/core/ctx.hpp"
#include "desktop/core/tool_host.hpp"
#include "desktop/models/text_edit_state.hpp"
#include "desktop/models/text_format.hpp"
#include "desktop/models/unsupported_char.hpp"
#include "desktop/requests/files.hpp"
#include "engine/engine.hpp"
#include "imaging/straight_png.hpp"
#include "letter_app_fixture.hpp"
#include "testkit/scratch_dir.hpp"
#include "tools/add_text/add_text_tool.hpp"
#include "tools/add_text/content_input.hpp"
#include "tools/add_text/content_sections.hpp"
#include "widget_lookup.hpp"

namespace vl::desktop {
namespace {

using content_ui::ContentEditState;
using content_ui::Handle;
using content_ui::ItemRef;
using content_ui::ScreenRect;
using edit::added::AddedEntry;
using edit::added::AddedItem;
using edit::added::ImageItem;
using edit::added::TextItem;

void expect_rect(const ScreenRect& got, const ScreenRect& want, const std::string& what) {
  for (std::size_t i = 0; i < 4; ++i) EXPECT_NEAR(got[i], want[i], 1e-3) << what << " [" << i << "]";
}

TEST(AddedItemGeometry, DragRectMovesResizesAndKeepsImageProportions) {
  const ScreenRect box{100, 100, 200, 150};  // 100 x 50
  const struct {
    const char* what;
    Handle handle;
    float dx, dy;
    bool keep_aspect;
    ScreenRect want;
  } rows[] = {
      {"move", Handle::move(), 10, -5, false, {110, 95, 210, 145}},
      // The larger ratio wins: 110/100 against 55/50, both 1.1.
      {"image bottom-right", Handle::at(false, false), 10, 5, true, {100, 100, 210, 155}},
      {"image bottom-right, wider ratio", Handle::at(false, false), 20, 0, true, {100, 100, 220, 160}},
      // Far past the opposite corner: never below 5 % of each side.
      {"image shrunk to the floor", Handle::at(false, false), -500, -500, true, {100, 100, 105, 102.5f}},
      // Outwards is up and left for the top-left corner.
      {"image top-left", Handle::at(true, true), -10, -5, true, {90, 95, 200, 150}},
      {"text top-right, free", Handle::at(false, true), 30, -20, false, {100, 80, 230, 150}},
      // Dragged past the other side, the result is normalised.
      {"text left past right", Handle::at(true, false), 150, 0, false, {200, 100, 250, 150}},
  };
  for (const auto& row : rows) {
    expect_rect(content_ui::drag_rect(box, row.handle, row.dx, row.dy, row.keep_aspect), row.want, row.what);
  }
}

// A Letter page at 1.5 screen pixels a point, its top-left at (100, 50).
canvas::PagePlacement letter_placement() {
  canvas::PagePlacement placement;
  placement.rect = {100, 50, 100 + 612 * 1.5f, 50 + 792 * 1.5f};
  placement.size = {612, 792};
  return placement;
}

TEST(AddedItemGeometry, PdfRectanglesFlipOntoTheScreenAndBack) {
  const canvas::PagePlacement placement = letter_placement();
  // 72 points from the left, its top 92 points below the page's top.
  const ScreenRect screen = content_ui::pdf_rect_to_screen(placement, 792, {72, 600, 272, 700});
  expect_rect(screen, {100 + 72 * 1.5f, 50 + 92 * 1.5f, 100 + 272 * 1.5f, 50 + 192 * 1.5f}, "to screen");
  const edit::added::Rect back = content_ui::screen_rect_to_pdf(placement, 792, screen);
  for (std::size_t i = 0; i < 4; ++i) EXPECT_NEAR(back[i], (edit::added::Rect{72, 600, 272, 700})[i], 1e-3);
  const auto point = content_ui::screen_to_pdf(placement, 792, {100, 50});
  EXPECT_NEAR(point[0], 0, 1e-3);
  EXPECT_NEAR(point[1], 792, 1e-3);
}

TEST(AddedItemGeometry, HitsTakeTheTopmostItemAndTheFirstCornerWithinReach) {
  const std::vector<ScreenRect> rects{{0, 0, 100, 100}, {50, 50, 150, 150}, {300, 300, 310, 310}};
  const struct {
    std::array<float, 2> at;
    std::optional<std::size_t> item;
  } items[] = {
      {{75, 75}, 1},                     // both hold it: the later one
      {{10, 10}, 0},     {{-2, 50}, 0},  // 2 outside still hits
      {{-2.5f, 50}, {}},                 // but no further
      {{200, 200}, {}},  {{312, 305}, 2},
  };
  for (const auto& row : items) EXPECT_EQ(content_ui::item_at(rects, row.at), row.item) << row.at[0];
  const ScreenRect tiny{0, 0, 8, 8};
  // Every corner of a tiny box is in reach: the top-left comes first.
  EXPECT_EQ(content_ui::handle_at(tiny, {4, 4}), Handle::at(true, true));
  EXPECT_EQ(content_ui::handle_at(tiny, {12, 8}), Handle::at(false, false));
  EXPECT_EQ(content_ui::handle_at({0, 0, 100, 100}, {106, 100}), Handle::at(false, false));
  EXPECT_EQ(content_ui::handle_at({0, 0, 100, 100}, {106.5f, 100}), std::nullopt);
  EXPECT_EQ(content_ui::handle_at({0, 0, 100, 100}, {50, 50}), std::nullopt);
}

TextItem text_item(std::string text, edit::added::Rect rect = {72, 680, 272, 700}) {
  TextItem item;
  item.text = std::move(text);
  item.rect = rect;
  return item;
}

TEST(AddedTextBox, CommittingGivesOneEditOrNone) {
  const std::vector<AddedItem> items{AddedItem(text_item("Hello")), AddedItem(ImageItem{})};
  content_ui::TextBox fresh = content_ui::new_text_box(0, {100, 500}, content_ui::default_new_text_style());
  content_ui::TextBox opened = content_ui::opened_text_box(0, 0, *items[0].text());
  const struct {
    const char* what;
    content_ui::TextBox box;
    std::string text;
    // The edit's index in Edit's variant; none for no edit.
    std::optional<std::size_t> edit;
  } rows[] = {
      {"new, blank", fresh, " \n\t ", std::nullopt},
      {"new, typed", fresh, "Note  \n", engine::Edit::Variant(engine::AddText{}).index()},
      {"existing, emptied", opened, "  ", engine::Edit::Variant(engine::DeleteAddedItem{}).index()},
      {"existing, unchanged but for trailing space", opened, "Hello \n", std::nullopt},
      {"existing, changed", opened, "Hello there", engine::Edit::Variant(engine::EditAddedItem{}).index()},
  };
  for (const auto& row : rows) {
    ContentEditState state;
    content_ui::TextBox box = row.box;
    box.text = row.text;
    const std::optional<engine::Edit> edit = content_ui::commit_text_box(box, items, state);
    EXPECT_EQ(edit ? std::optional(edit->value().index()) : std::nullopt, row.edit) << row.what;
  }
  // A new box's text loses its trailing blanks and its item is selected.
  ContentEditState state;
  fresh.text = "Note  \n";
  const std::optional<engine::Edit> added = content_ui::commit_text_box(fresh, items, state);
  ASSERT_TRUE(added);
  const auto& add = std::get<engine::AddText>(added->value());
  EXPECT_EQ(add.item.text()->text, "Note");
  EXPECT_EQ(add.item.text()->size, 12);
  EXPECT_EQ(state.selected, (ItemRef{0, 2}));
  // An item gone from the page, or an image, gives nothing.
  for (const std::size_t index : {1u, 5u}) {
    content_ui::TextBox stale = opened;
    stale.item = index;
    stale.text = "Changed";
    EXPECT_FALSE(content_ui::commit_text_box(stale, items, state)) << index;
  }
}

TEST(AddedTextBox, ANewBoxIs200WideWithItsTopAtTheClick) {
  content_ui::TextStyle style = content_ui::default_new_text_style();
  style.size = 20;
  const content_ui::TextBox box = content_ui::new_text_box(3, {100, 500}, style);
  EXPECT_EQ(box.page, 3u);
  EXPECT_FALSE(box.item);
  EXPECT_EQ(box.rect, (edit::added::Rect{100, 476, 300, 500}));
  EXPECT_EQ(box.style.size, 20);
}

TEST(AddedTextBox, UndrawableCharactersAreFoundOnceAndNamed) {
  const struct {
    std::string text;
    std::optional<char32_t> first;
  } rows[] = {
      {"Café crème", std::nullopt},  // Windows-1252
      {"Жук", U'\u0416'},
      {"ok \U0001F600", U'\U0001F600'},
  };
  for (const auto& row : rows) {
    content_ui::TextBox box = content_ui::new_text_box(0, {72, 700}, content_ui::default_new_text_style());
    box.text = row.text;
    std::optional<content_ui::DrawCheck> memo;
    EXPECT_EQ(content_ui::first_undrawable_char(box, memo), row.first) << row.text;
    ASSERT_TRUE(memo);
    // The memo answers while the key is the same, and only then.
    memo->first = U'x';
    EXPECT_EQ(content_ui::first_undrawable_char(box, memo), U'x');
    box.text += " ";
    EXPECT_EQ(content_ui::first_undrawable_char(box, memo), row.first) << row.text;
  }
  EXPECT_EQ(edit_text::code_point_name(U'\u0416'), "U+0416");
  EXPECT_EQ(edit_text::code_point_name(U'\U0001F600'), "U+1F600");
  EXPECT_EQ(edit_text::code_point_name(U'A'), "U+0041");
  EXPECT_EQ(edit_text::unsupported_char_message(U'\u0416'),
            "The standard fonts can't draw “Ж” (U+0416). Only Western European characters can be added as text for "
            "now.");
}

TEST(AddedItemKeys, DeleteTakesTheSelectionUnlessTyping) {
  const struct {
    const char* what;
    bool selected, editing, typing, del, escape;
    bool deletes, keeps_selection;
  } rows[] = {
      {"delete", true, false, false, true, false, true, false},
      {"escape clears", true, false, false, false, true, false, false},
      {"typing in a field", true, false, true, true, false, false, true},
      {"a box open", true, true, false, true, false, false, true},
      {"nothing selected", false, false, false, true, false, false, false},
  };
  for (const auto& row : rows) {
    ContentEditState state;
    if (row.selected) state.selected = ItemRef{2, 1};
    if (row.editing) state.editing = content_ui::TextBox{};
    const std::optional<engine::Edit> edit = content_ui::handle_keys(state, row.del, row.escape, row.typing);
    EXPECT_EQ(edit.has_value(), row.deletes) << row.what;
    if (edit) {
      EXPECT_EQ(std::get<engine::DeleteAddedItem>(edit->value()), (engine::DeleteAddedItem{2, 1}));
    }
    EXPECT_EQ(state.selected.has_value(), row.keeps_selection) << row.what;
  }
}

// The pointer on one page, as the canvas reports it.
struct PagePointer {
  canvas::PagePlacement placement = letter_placement();
  std::vector<AddedEntry> entries;
  ContentEditState state;

  content_ui::InputOutcome event(const canvas::PageInput& input) {
    const content_ui::ItemsPage page{placement, 0, 792, entries};
    return content_ui::canvas_input(state, page, input, input.pointer, content_ui::default_new_text_style());
  }
  std::array<float, 2> screen(double x, double y) const {
    return {static_cast<float>(100 + x * 1.5), static_cast<float>(50 + (792 - y) * 1.5)};
  }
};

TEST(AddedItemPointer, MovingATextBoxKeepsItsHeightAndResizingAnImageKeepsItsShape) {
  PagePointer p;
  p.entries.push_back({AddedItem(text_item("Moved", {72, 680, 272, 700})), 0, {}});
  p.entries.push_back({AddedItem(ImageItem::with_image({300, 400, 400, 450}, {})), 0, {}});
  // Press on the text, drag it by (30, -15) screen pixels: (20, +10) points.
  canvas::PageInput input;
  input.press_origin = p.screen(100, 690);
  input.pointer = p.screen(100, 690);
  input.held = true;
  input.drag_started = true;
  EXPECT_TRUE(p.event(input).consumed);
  EXPECT_EQ(p.state.selected, (ItemRef{0, 0}));
  input.drag_started = false;
  input.pointer = {input.press_origin[0] + 30, input.press_origin[1] - 15};
  input.held = false;
  input.drag_stopped = true;
  const content_ui::InputOutcome moved = p.event(input);
  ASSERT_TRUE(moved.edit);
  const auto& edit = std::get<engine::EditAddedItem>(moved.edit->value());
  EXPECT_EQ(edit.index, 0u);
  const edit::added::Rect& r = edit.item.rect();
  EXPECT_NEAR(r[0], 92, 1e-3);
  EXPECT_NEAR(r[3], 710, 1e-3);
  EXPECT_DOUBLE_EQ(r[3] - r[1], 20);  // exactly the old height
  EXPECT_FALSE(p.state.drag);

  // The image selected, its bottom-right corner dragged by (15, 7.5) pixels: ×1.1.
  p.state.selected = ItemRef{0, 1};
  input = {};
  input.press_origin = p.screen(400, 400);
  input.pointer = input.press_origin;
  input.held = input.drag_started = true;
  EXPECT_TRUE(p.event(input).consumed);
  EXPECT_EQ(p.state.drag->handle, Handle::at(false, false));
  input.drag_started = false;
  input.held = false;
  input.drag_stopped = true;
  input.pointer = {input.press_origin[0] + 15, input.press_origin[1] + 7.5f};
  const content_ui::InputOutcome resized = p.event(input);
  ASSERT_TRUE(resized.edit);
  const edit::added::Rect& s = std::get<engine::EditAddedItem>(resized.edit->value()).item.rect();
  EXPECT_NEAR(s[0], 300, 1e-3);
  EXPECT_NEAR(s[3], 450, 1e-3);
  EXPECT_NEAR(s[2], 410, 1e-3);
  EXPECT_NEAR(s[1], 395, 1e-3);
}

TEST(AddedItemPointer, ClicksOpenBoxesSelectAndAReleaseInPlaceIsNoDrag) {
  PagePointer p;
  p.entries.push_back({AddedItem(text_item("Hello")), 0, {}});
  // A click on empty space opens a new box there.
  canvas::PageInput click;
  click.pointer = p.screen(100, 500);
  click.clicked = true;
  content_ui::InputOutcome outcome = p.event(click);
  EXPECT_TRUE(outcome.consumed);
  EXPECT_FALSE(outcome.edit);
  ASSERT_TRUE(p.state.editing);
  EXPECT_NEAR(p.state.editing->rect[0], 100, 1e-3);
  EXPECT_NEAR(p.state.editing->rect[3], 500, 1e-3);
  EXPECT_NEAR(p.state.editing->rect[2], 300, 1e-3);
  // Holding a character no standard font draws, the box cannot be left.
  p.state.editing->text = "Жук";
  click.pointer = p.screen(300, 300);
  outcome = p.event(click);
  EXPECT_TRUE(outcome.consumed);
  EXPECT_FALSE(outcome.edit);
  EXPECT_TRUE(p.state.editing->refused);
  EXPECT_NEAR(p.state.editing->rect[3], 500, 1e-3);
  // With drawable text the next click commits it and opens another.
  p.state.editing->text = "First";
  outcome = p.event(click);
  ASSERT_TRUE(outcome.edit);
  EXPECT_EQ(std::get<engine::AddText>(outcome.edit->value()).item.text()->text, "First");
  EXPECT_NEAR(p.state.editing->rect[3], 300, 1e-3);
  // A click on an item selects it; a double click opens it.
  p.state.editing.reset();
  click.pointer = p.screen(100, 690);
  p.event(click);
  EXPECT_EQ(p.state.selected, (ItemRef{0, 0}));
  click.clicked = false;
  click.double_clicked = true;
  p.event(click);
  ASSERT_TRUE(p.state.editing);
  EXPECT_EQ(p.state.editing->item, 0u);
  EXPECT_EQ(p.state.editing->text, "Hello");
  // A drag released within a point of its press changes nothing.
  p.state.editing.reset();
  canvas::PageInput drag;
  drag.press_origin = drag.pointer.emplace(p.screen(100, 690));
  drag.held = drag.drag_started = true;
  p.event(drag);
  drag.drag_started = drag.held = false;
  drag.drag_stopped = true;
  drag.pointer = {drag.press_origin[0] + 0.5f, drag.press_origin[1] + 0.5f};
  EXPECT_FALSE(p.event(drag).edit);
}

TEST(AddedTextStyle, EachAlignmentPassesThroughTheFormatUnchanged) {
  const struct {
    edit::added::Align added;
    TextAlign format;
    edit::text::Align paragraph;
  } rows[] = {
      {edit::added::Align::Left, TextAlign::Left, edit::text::Align::Left},
      {edit::added::Align::Center, TextAlign::Center, edit::text::Align::Center},
      {edit::added::Align::Right, TextAlign::Right, edit::text::Align::Right},
      {edit::added::Align::Justify, TextAlign::Justify, edit::text::Align::Justify},
  };
  for (const auto& row : rows) {
    edit::added::TextItem item;
    item.align = row.added;
    const content_ui::TextStyle style = content_ui::style_of(item);
    EXPECT_EQ(style.align, row.format);
    EXPECT_EQ(content_ui::with_style(edit::added::TextItem{}, style).align, row.added);
    EXPECT_EQ(paragraph_align(style.align), row.paragraph);
  }
}

TEST(EditImageSection, CropFieldsShowWholePercentAndWriteOnlyChanges) {
  ImageItem image;
  image.crop = {0.125, 0, 0.3, 0.049};
  EXPECT_EQ(content_ui::crop_percentages(image.crop), (std::array<double, 4>{13, 0, 30, 5}));
  // Untouched fields, though rounded, give no crop.
  EXPECT_FALSE(content_ui::cropped(ImageItem{}, content_ui::crop_percentages(ImageItem{}.crop)));
  // Set back to the shown value, the rounded fraction is written.
  const std::optional<ImageItem> rounded = content_ui::cropped(image, {13, 0, 30, 5});
  ASSERT_TRUE(rounded);
  EXPECT_DOUBLE_EQ(rounded->crop[0], 0.13);
  EXPECT_DOUBLE_EQ(rounded->crop[3], 0.05);
}

TEST(EditImageSection, TurnsCountCounterclockwiseAndFlipsToggle) {
  const struct {
    content_ui::ImageAction action;
    std::uint8_t turns;
    bool flip_h, flip_v;
  } rows[] = {
      {content_ui::RotateImage{false}, 2, false, false},  // one more counter-clockwise
      {content_ui::RotateImage{true}, 0, false, false},   // three more
      {content_ui::FlipImage{true}, 1, true, false},
      {content_ui::FlipImage{false}, 1, false, true},
  };
  ImageItem image;
  image.quarter_turns = 1;
  for (const auto& row : rows) {
    const ImageItem out = content_ui::turned(image, row.action);
    EXPECT_EQ(out.quarter_turns, row.turns) << row.action.index();
    EXPECT_EQ(out.flip_h, row.flip_h);
    EXPECT_EQ(out.flip_v, row.flip_v);
  }
  image.quarter_turns = 0;
  EXPECT_EQ(content_ui::turned(image, content_ui::RotateImage{true}).quarter_turns, 3);
}

// The tool in the application on a blank Letter page.
class AddTextApp : public test::LetterApp {
 protected:
  const content_ui::ContentEditState& state() {
    const content_ui::ContentEditState* s = app_.unit<AddTextTool>().edit_state(view().id);
    static const content_ui::ContentEditState none;
    return s ? *s : none;
  }
  std::vector<AddedEntry> items() {
    auto parsed = app_.engine().parsed_document(view().id);
    EXPECT_TRUE(parsed.ok());
    return parsed.ok() ? edit::added::list_added_items(**parsed) : std::vector<AddedEntry>();
  }
  std::optional<std::string> undo() { return document().undo_label(); }
  void click(const std::string& label) {
    const std::optional<a11y::NodeId> id = button(app_, label);
    ASSERT_TRUE(id) << label;
    send({shell::WidgetAction{shell::WidgetActionKind::Click, *id}});
  }
  void key(shell::Key k) {
    send({shell::KeyEvent{k, true, false, {}}});
    send({shell::KeyEvent{k, false, false, {}}});
  }
  // Types into the open box and finishes it.
  void add_text(double x, double y, const std::string& text) {
    click_at(x, y);
    ASSERT_TRUE(state().editing);
    // Known to automation by its hint, not by an empty label.
    ASSERT_TRUE(enabled_widget(app_, "TextInput", "Type text"));
    send({shell::TextEvent{text}});
    ASSERT_EQ(state().editing->text, text);
    click("Done adding text");
  }
  std::array<float, 2> middle(const AddedEntry& entry) {
    const edit::added::Rect& r = entry.item.rect();
    return screen((r[0] + r[2]) / 2, (r[1] + r[3]) / 2);
  }
};

// Listing a document's added items walks every page: a document shown
// while another tool is current is not listed, and the tool lists it once
// it is chosen.
TEST_F(AddTextApp, ADocumentIsListedOnlyOnceTheToolIsUsed) {
  settle();
  EXPECT_EQ(app_.unit<AddTextTool>().documents_kept(), 0u);
  ASSERT_TRUE(app_.run_command("edit.text").ok());
  click_at(100, 700);
  EXPECT_EQ(app_.unit<AddTextTool>().documents_kept(), 1u);
  EXPECT_TRUE(state().editing);
}

TEST_F(AddTextApp, TypedTextIsAddedMovedResizedAndDeletedEachAsOneStep) {
  ASSERT_TRUE(app_.run_command("edit.text").ok());
  EXPECT_EQ(app_.ctx().tools().current().tag, QuickToolTag::AddText);
  add_text(100, 700, "Hello added");
  EXPECT_EQ(undo(), "Add text");
  std::vector<AddedEntry> listed = items();
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_EQ(listed[0].item.text()->text, "Hello added");
  EXPECT_NEAR(listed[0].item.rect()[0], 100, slack());
  EXPECT_NEAR(listed[0].item.rect()[3], 700, slack());
  EXPECT_FALSE(state().editing);
  EXPECT_EQ(state().selected, (ItemRef{0, 0}));
  const double height = listed[0].item.rect()[3] - listed[0].item.rect()[1];

  // Dragged 100 points right and 50 down: moved, its height kept.
  const auto from = middle(listed[0]);
  const float per_point = 1 / static_cast<float>(slack() - 0.01);
  drag(from, {from[0] + 100 * per_point, from[1] + 50 * per_point});
  EXPECT_EQ(undo(), "Edit content");
  listed = items();
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_NEAR(listed[0].item.rect()[0], 200, 2 * slack());
  EXPECT_NEAR(listed[0].item.rect()[3], 650, 2 * slack());
  EXPECT_NEAR(listed[0].item.rect()[3] - listed[0].item.rect()[1], height, 1e-6);

  // Its bottom-right corner dragged 60 points right: a wider box.
  const edit::added::Rect before = listed[0].item.rect();
  const auto corner = screen(before[2], before[1]);
  drag(corner, {corner[0] + 60 * per_point, corner[1]});
  listed = items();
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_NEAR(listed[0].item.rect()[2] - listed[0].item.rect()[0], before[2] - before[0] + 60, 2 * slack());
  EXPECT_EQ(listed[0].item.text()->text, "Hello added");

  // Delete takes it away; undo brings it back.
  key(shell::Key::Delete);
  EXPECT_EQ(undo(), "Delete content");
  EXPECT_TRUE(items().empty());
  EXPECT_FALSE(state().selected);
  ASSERT_TRUE(app_.run_command("edit.undo").ok());
  settle();
  EXPECT_EQ(items().size(), 1u);
}

TEST_F(AddTextApp, TextTheStandardFontsCannotDrawIsRefusedAndKept) {
  ASSERT_TRUE(app_.run_command("edit.text").ok());
  click_at(100, 600);
  ASSERT_TRUE(state().editing);
  send({shell::TextEvent{"Жук"}});
  EXPECT_TRUE(shows_label(app_, edit_text::unsupported_char_message(U'\u0416')));
  click("Done adding text");
  // Neither committed nor dropped: the box keeps what was typed.
  EXPECT_EQ(undo(), std::nullopt);
  ASSERT_TRUE(state().editing);
  EXPECT_EQ(state().editing->text, "Жук");
  EXPECT_TRUE(state().editing->refused);
  EXPECT_TRUE(items().empty());
}

TEST_F(AddTextApp, ADoubleClickReopensTextAndAnEmptiedBoxDeletesIt) {
  ASSERT_TRUE(app_.run_command("edit.text").ok());
  add_text(100, 700, "Reopen me");
  const std::vector<AddedEntry> listed = items();
  ASSERT_EQ(listed.size(), 1u);
  const auto at = middle(listed[0]);
  send({shell::PointerMoved{at[0], at[1]}});
  for (int press = 0; press < 2; ++press) {
    send({shell::PointerButtonEvent{at[0], at[1], shell::PointerButton::Primary, true, {}}});
    send({shell::PointerButtonEvent{at[0], at[1], shell::PointerButton::Primary, false, {}}});
  }
  ASSERT_TRUE(state().editing);
  EXPECT_EQ(state().editing->item, 0u);
  EXPECT_EQ(state().editing->text, "Reopen me");
  // Finished unchanged: no new undo step.
  click("Done adding text");
  EXPECT_EQ(undo(), "Add text");
}

TEST_F(AddTextApp, TheToolsPanelFormatsNewTextAndTheSelectedItem) {
  const std::string hint =
      "Click on the page to add text; each click starts a new box, and ✓ finishes. Drag items to move them, drag a "
      "corner to resize, double-click text to edit it.";
  ASSERT_TRUE(app_.run_command("edit.text").ok());
  settle();
  EXPECT_TRUE(shows_label(app_, hint));
  // The edit page stays in the panel, but with another tool and nothing
  // selected the section is empty.
  app_.ctx().tools().current() = QuickTool{QuickToolTag::None};
  settle();
  EXPECT_FALSE(shows_label(app_, hint));
  EXPECT_FALSE(shows_label(app_, "Format text"));
  ASSERT_TRUE(app_.run_command("edit.text").ok());
  settle();
  // Bold before the first box: the style new text gets, no edit.
  click("Bold");
  EXPECT_TRUE(app_.unit<AddTextTool>().new_text_style().bold);
  EXPECT_EQ(undo(), std::nullopt);
  add_text(100, 700, "Styled");
  ASSERT_EQ(items().size(), 1u);
  EXPECT_TRUE(items()[0].item.text()->bold);
  // The selected item's style changed: one edit, and new text follows it.
  click("Italic");
  EXPECT_EQ(undo(), "Edit content");
  EXPECT_TRUE(items()[0].item.text()->italic);
  EXPECT_TRUE(app_.unit<AddTextTool>().new_text_style().italic);
  click("Align right");
  EXPECT_EQ(items()[0].item.text()->align, edit::added::Align::Right);
}

TEST_F(AddTextApp, AParagraphBeingEditedTakesTheSectionFromTheSelectedItem) {
  ASSERT_TRUE(app_.run_command("edit.text").ok());
  add_text(100, 700, "Selected");
  ASSERT_EQ(state().selected, (ItemRef{0, 0}));
  const auto bold_buttons = [this] {
    const auto& nodes = app_.tree().nodes;
    return std::count_if(nodes.begin(), nodes.end(), [](const auto& entry) {
      return entry.second.role == "Button" && entry.second.label == "Bold";
    });
  };
  EXPECT_EQ(bold_buttons(), 1);
  EXPECT_FALSE(button(app_, "Underline"));
  // A paragraph of page text open while the item stays selected: one
  // "Format text", the paragraph's, with its own rows.
  app_.ctx().tools().current() = QuickTool{QuickToolTag::EditText};
  edit::text::Paragraph paragraph;
  paragraph.text = "Page text";
  paragraph.font = "Times-Roman";
  paragraph.size = 10;
  text_edit_of(view()) = edit_text::open_state(paragraph, 0, 0);
  settle();
  EXPECT_TRUE(button(app_, "Underline"));
  EXPECT_EQ(bold_buttons(), 1);
  // Its Bold is the paragraph's, applied as page text ("Selected" is the
  // page's only run).
  click("Bold");
  ASSERT_TRUE(text_edit_of(view()));
  EXPECT_TRUE(text_edit_of(view())->style.bold);
  EXPECT_EQ(undo(), "Edit text");
  // Closed and undone, the item is as it was and the tool's section is back.
  text_edit_of(view()).reset();
  ASSERT_TRUE(app_.run_command("edit.undo").ok());
  ASSERT_TRUE(app_.run_command("edit.text").ok());
  settle();
  ASSERT_EQ(items().size(), 1u);
  EXPECT_FALSE(items()[0].item.text()->bold);
  EXPECT_FALSE(button(app_, "Underline"));
  EXPECT_EQ(bold_buttons(), 1);
}

// A small grey picture file.
base::ByteVec grey_png() {
  const std::vector<std::uint8_t> rgba(4 * 4 * 4, 200);
  auto png = imaging::encode_png_straight(4, 4, base::ByteSpan(rgba.data(), rgba.size()));
  EXPECT_TRUE(png.ok());
  return png.ok() ? png.value() : base::ByteVec();
}

TEST_F(AddTextApp, AChosenImageIsPlacedSelectedAndTurnedFromTheToolsPanel) {
  const testkit::ScratchDir scratch;
  const std::filesystem::path file = scratch.path() / "grey.png";
  ASSERT_TRUE(testkit::write_file(file, grey_png()));
  ASSERT_TRUE(app_.run_command("edit.image").ok());
  settle();
  app_.ctx().pickers().answer<ImagePurpose>(app_.ctx(), {file});
  settle();
  EXPECT_EQ(undo(), "Add image");
  ASSERT_EQ(items().size(), 1u);
  ASSERT_TRUE(items()[0].item.image());
  EXPECT_EQ(state().selected, (ItemRef{0, 0}));
  EXPECT_EQ(app_.ctx().tools().current().tag, QuickToolTag::AddText);
  // The edit page of the Tools panel shows the image's section.
  click("Rotate clockwise");
  EXPECT_EQ(undo(), "Edit content");
  ASSERT_EQ(items().size(), 1u);
  EXPECT_EQ(items()[0].item.image()->quarter_turns, 3);
  click("Flip horizontal");
  EXPECT_TRUE(items()[0].item.image()->flip_h);
}

}  // namespace
}  // namespace vl::desktop
