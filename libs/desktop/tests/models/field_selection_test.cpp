// Prepare Form's selection rules: Shift and Ctrl clicks, the selection
// kept in step with the field list, marquee and hit tests on screen,
// handles, drag rectangles, the delete edit, and the kinds of new field.
#include "desktop/models/field_selection.hpp"

#include <gtest/gtest.h>

#include "desktop/models/field_kinds.hpp"

namespace vl::desktop::prepare {
namespace {

using Box = std::array<double, 4>;

// Puts each widget on page 0, with its index equal to its rectangle's place in rects, which is the
// number key() takes. A test that needs another page changes the widget afterwards.
forms::Field field(std::string name, std::vector<Box> rects, forms::FieldKind kind = forms::FieldKind::Text) {
  forms::Field f;
  f.name = std::move(name);
  f.kind = kind;
  for (const Box& r : rects) {
    forms::Widget w;
    w.page = 0;
    w.rect = r;
    f.widgets.push_back(w);
  }
  return f;
}

// A Letter page shown at 1:1 from the screen's origin: screen (x, 792 - y).
struct Page {
  // The placement on screen and the page box have the same size, so lengths carry over unchanged
  // and only y is turned over: page y 720 is screen y 72.
  canvas::PagePlacement placement{{0, 0, 612, 792}, {612, 792}, 0};
  render::inspect::PageGeometry geometry{"1", {0, 0, 612, 792}, 612, 792, 0};
};

WidgetKey key(std::string name, std::uint64_t widget = 0) { return {std::move(name), widget}; }

TEST(FieldSelection, ClicksWithAndWithoutModifiers) {
  struct Step {
    WidgetKey clicked;
    bool additive;
    std::optional<WidgetKey> primary;
    std::vector<WidgetKey> others;
  };
  // The rows run in order on one state, so each expects the result of the row before plus one
  // click. Inserting or moving a row changes what the later ones must expect.
  const Step steps[] = {
      {key("a"), true, key("a"), {}},          // additive with no primary: plain
      {key("b"), true, key("a"), {key("b")}},  // joins the others
      {key("c"), true, key("a"), {key("b"), key("c")}},
      {key("a"), true, key("b"), {key("c")}},        // Shift on the primary: the first other takes over
      {key("c"), true, key("b"), {}},                // Ctrl on an other: it alone leaves
      {key("r", 1), true, key("b"), {key("r", 1)}},  // one widget of a field, not the field
      {key("r", 0), true, key("b"), {key("r", 1), key("r", 0)}},
      {key("r", 1), true, key("b"), {key("r", 0)}},
      {key("d"), false, key("d"), {}},  // a plain click replaces
      {key("d"), true, std::nullopt, {}},
  };
  PrepareState state;
  for (const Step& step : steps) {
    select(state, step.clicked, step.additive);
    EXPECT_EQ(state.primary, step.primary) << step.clicked.name << step.clicked.widget;
    EXPECT_EQ(state.others, step.others) << step.clicked.name << step.clicked.widget;
  }
}

TEST(FieldSelection, UniqueNamesAndPageSelectionKeepTheirOrder) {
  PrepareState state;
  state.primary = key("r", 1);
  state.others = {key("a"), key("r", 0), key("b")};
  // The primary's name leads, then the others in their order. Widget 0 of "r" adds nothing because
  // widget 1 already gave that name.
  EXPECT_EQ(unique_names(state), (std::vector<std::string>{"r", "a", "b"}));

  std::vector<forms::Field> fields = {field("a", {{0, 0, 10, 10}}), field("r", {{20, 0, 30, 10}, {40, 0, 50, 10}}),
                                      field("elsewhere", {{0, 0, 10, 10}})};
  // Moved to page 1 so that selecting all of page 0 has to leave it out.
  fields[2].widgets[0].page = 1;
  select_all_on_page(state, fields, 0);
  // The earlier selection is replaced, not extended: the first widget on the page in list order
  // becomes the primary, and the rest follow by field and then by widget.
  EXPECT_EQ(state.primary, key("a"));
  EXPECT_EQ(state.others, (std::vector<WidgetKey>{key("r", 0), key("r", 1)}));
}

TEST(FieldSelection, SyncDropsWhatIsGoneAndSelectsWhatWasAdded) {
  std::vector<forms::Field> fields = {field("a", {{0, 0, 10, 10}}), field("b", {{0, 0, 10, 10}})};
  PrepareState state;
  state.primary = key("a");
  // Only "b" can stay. "renamed" matches no field, and "a" exists but has a single widget, so
  // index 5 points at nothing.
  state.others = {key("b"), key("renamed"), key("a", 5)};
  sync_selection(state, fields);
  EXPECT_EQ(state.primary, key("a"));
  EXPECT_EQ(state.others, std::vector<WidgetKey>{key("b")});

  // A new field: the list grew past the mark.
  state.select_new_field = fields.size();
  // The mark was set to 2 before this push. The list is now 3 long, so sync selects the field at
  // the end and empties the others.
  fields.push_back(field("Text1", {{0, 0, 10, 10}}));
  sync_selection(state, fields);
  EXPECT_EQ(state.primary, key("Text1"));
  EXPECT_TRUE(state.others.empty());
  // The mark works once. Left in place, it would let a later sync take the selection away from
  // what the user has chosen since.
  EXPECT_FALSE(state.select_new_field);

  // A radio button added to the selected group: its last widget.
  fields.push_back(field("Group1", {{0, 0, 10, 10}, {0, 20, 10, 30}}, forms::FieldKind::Radio));
  // Here the mark is set after the push, so list and mark are both 4 and no new field shows. Sync
  // then moves the primary to the last widget of its own group, index 1.
  state.primary = key("Group1");
  state.select_new_field = fields.size();
  sync_selection(state, fields);
  EXPECT_EQ(state.primary, key("Group1", 1));

  // The primary's field deleted.
  fields.pop_back();
  sync_selection(state, fields);
  EXPECT_FALSE(state.primary);
}

TEST(FieldSelection, EscapeDuringAMarqueeBringsBackTheSelectionAndWaitsForRelease) {
  PrepareState state;
  state.primary = key("a");
  state.others = {key("b")};
  // The saved selection is one flat list with the primary first. It is set before clear_selection,
  // which must leave it alone, and cancel_drag splits it again into primary and others.
  state.saved = std::vector<WidgetKey>{key("a"), key("b")};
  clear_selection(state);
  state.drag = FieldDrag{.page = 0, .kind = DragKind::Marquee};
  cancel_drag(state);
  EXPECT_EQ(state.primary, key("a"));
  EXPECT_EQ(state.others, std::vector<WidgetKey>{key("b")});
  EXPECT_EQ(state.drag.kind, DragKind::None);
  EXPECT_TRUE(state.wait_for_release);
  // Emptied once restored, so a later cancel cannot bring back an outdated selection.
  EXPECT_FALSE(state.saved);
}

TEST(FieldSelection, HitsIncludeBordersTheFirstFieldWinsAndAMarqueeCountsTouching) {
  const Page page;
  std::vector<forms::Field> fields = {field("under", {{100, 700, 200, 720}}), field("over", {{150, 710, 250, 730}}),
                                      field("same", {{100, 700, 200, 720}}), field("same", {{0, 0, 5, 5}})};
  // Screen y is 792 - y: the top border of "under" is at 72.
  EXPECT_EQ(widget_at(fields, 0, page.placement, page.geometry, {160, 80}), key("under"));
  // Page point (200, 720) is also well inside "over", so this answer needs the border to count as
  // part of the field: with borders left out, "over" would be hit.
  EXPECT_EQ(widget_at(fields, 0, page.placement, page.geometry, {200, 72}), key("under"));  // top-right corner
  // Page y is 722, just above the top of "under" at 720, so only "over" is left.
  EXPECT_EQ(widget_at(fields, 0, page.placement, page.geometry, {240, 70}), key("over"));
  EXPECT_EQ(widget_at(fields, 0, page.placement, page.geometry, {300, 80}), std::nullopt);
  EXPECT_EQ(widget_at(fields, 1, page.placement, page.geometry, {160, 80}), std::nullopt);
  // Two fields of one name: the first in document order.
  EXPECT_EQ(field_by_name(fields, "same"), &fields[2]);
  // The field exists but has one widget. A number past the end gives null, just as callers must
  // expect for a key that has gone stale.
  EXPECT_EQ(widget_of(fields, key("under", 1)), nullptr);

  // A marquee whose right edge is the left edge of "under".
  EXPECT_EQ(widgets_meeting(fields, 0, page.placement, page.geometry, {50, 60, 100, 90}),
            (std::vector<WidgetKey>{key("under"), key("same")}));
  // The right edge stops 0.1 short of x 100, where both fields begin, so nothing is touched.
  EXPECT_TRUE(widgets_meeting(fields, 0, page.placement, page.geometry, {50, 60, 99.9f, 90}).empty());

  PrepareState state;
  state.primary = key("over");
  // The marquee also covers the primary, "over". It stays the primary and is not repeated among
  // the others.
  add_marquee(state, std::vector<WidgetKey>{key("under"), key("over"), key("same")});
  EXPECT_EQ(state.others, (std::vector<WidgetKey>{key("under"), key("same")}));
}

TEST(FieldSelection, HandlesAndDragRectangles) {
  const canvas::Rect r{100, 100, 200, 150};
  // The order is top left, top right, bottom left, bottom right, in screen coordinates with y
  // growing downwards. The two flags say which edges a drag of that corner carries along.
  const std::array<Handle, 4> handles = corner_handles(r);
  EXPECT_EQ(handles[0].at, (std::array<float, 2>{100, 100}));
  EXPECT_TRUE(handles[0].moves_left && handles[0].moves_top);
  EXPECT_TRUE(!handles[1].moves_left && handles[1].moves_top);
  EXPECT_TRUE(handles[2].moves_left && !handles[2].moves_top);
  EXPECT_TRUE(!handles[3].moves_left && !handles[3].moves_top);
  // A distance of exactly 6 still counts, and 6.01 does not.
  EXPECT_TRUE(near_handle({100, 100}, {106, 100}));
  EXPECT_FALSE(near_handle({100, 100}, {106.01f, 100}));
  // The point lies outside the rectangle, 3 to the right and 3 below its corner. Handles reach
  // past the edges.
  const std::optional<Handle> hit = corner_handle_at(r, {203, 153});
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->at, (std::array<float, 2>{200, 150}));
  EXPECT_FALSE(corner_handle_at(r, {150, 125}));

  struct Case {
    FieldDrag drag;
    float dx, dy;
    canvas::Rect after;
  };
  // In a resize, a flag that is off means the opposite edge follows the pointer. In the last row
  // left goes from 100 to 230 and top from 100 to 170, past the right edge at 200 and the bottom
  // at 150, so the pairs are swapped to keep the smaller value first.
  const Case cases[] = {
      {{.kind = DragKind::Marquee}, 10, 10, r},
      {{.kind = DragKind::Move}, 10, -5, {110, 95, 210, 145}},
      {{.kind = DragKind::Resize}, 20, 10, {100, 100, 220, 160}},  // bottom-right
      {{.kind = DragKind::Resize, .moves_left = true, .moves_top = true}, -5, -5, {95, 95, 200, 150}},
      // Dragged across the opposite edges: still a normal rectangle.
      {{.kind = DragKind::Resize, .moves_left = true, .moves_top = true}, 130, 70, {200, 150, 230, 170}},
  };
  for (const Case& c : cases) EXPECT_EQ(drag_rect(r, c.drag, c.dx, c.dy), c.after) << c.dx;
  // Half a unit is still a click, while a whole unit starts a drag.
  EXPECT_FALSE(moved_enough({10, 10}, {10.5f, 10}));
  EXPECT_TRUE(moved_enough({10, 10}, {11, 10}));
  // A difference of 0.00001 is a change, and 0.0000001 is taken as rounding, so a drag that ends
  // where it began need not become an edit.
  EXPECT_TRUE(rects_differ({0, 0, 1, 1}, {0, 0, 1, 1.00001}));
  EXPECT_FALSE(rects_differ({0, 0, 1, 1}, {0, 0, 1, 1.0000001}));
}

TEST(FieldSelection, DeletingTheSelectionIsOneStepPerSelection) {
  PrepareState state;
  EXPECT_FALSE(delete_edit(state));
  // One widget of "r" is selected, but the edit names the field. With a single name it is a plain
  // DeleteField, not a batch.
  state.primary = key("r", 1);
  const std::optional<engine::Edit> one = delete_edit(state);
  ASSERT_TRUE(one);
  EXPECT_EQ(std::get<engine::DeleteField>(one->value()).field, "r");

  // Three widgets are selected but they belong to two fields. The label and the batch count
  // fields, and "r" must appear once because it can be deleted only once.
  state.others = {key("r", 0), key("a")};
  const std::optional<engine::Edit> two = delete_edit(state);
  ASSERT_TRUE(two);
  const auto& batch = std::get<engine::Batch>(two->value());
  EXPECT_EQ(batch.label, "Delete 2 fields");
  ASSERT_EQ(batch.edits.size(), 2u);
  EXPECT_EQ(std::get<engine::DeleteField>(batch.edits[0].value()).field, "r");
  EXPECT_EQ(std::get<engine::DeleteField>(batch.edits[1].value()).field, "a");
}

TEST(FieldKinds, CommandsSizesAndWhatIsCreated) {
  EXPECT_EQ(kind_from_command_id("form.add.signature"), FieldKind::Signature);
  EXPECT_EQ(kind_from_command_id("form.add.text"), FieldKind::Text);
  EXPECT_EQ(kind_from_command_id("form.add.Signature"), std::nullopt);
  EXPECT_EQ(kind_from_command_id("form.add"), std::nullopt);
  // Ties the two conversions together for each kind in kFieldKinds, so an id changed on one side
  // alone fails here.
  for (const FieldKind kind : kFieldKinds) EXPECT_EQ(kind_from_command_id(command_id(kind)), kind);
  EXPECT_EQ(default_size(FieldKind::CheckBox), (std::array<double, 2>{14, 14}));
  EXPECT_EQ(default_size(FieldKind::List), (std::array<double, 2>{144, 54}));
  EXPECT_EQ(default_size(FieldKind::Signature), (std::array<double, 2>{180, 36}));
  EXPECT_EQ(label(FieldKind::Combo), "Drop-down list");

  namespace k = forms::author::new_kinds;
  EXPECT_EQ(new_field_spec(FieldKind::Text, nullptr), forms::author::NewFieldKind(k::Text{.multiline = false}));
  EXPECT_EQ(new_field_spec(FieldKind::Date, nullptr), forms::author::NewFieldKind(k::Date{}));
  EXPECT_EQ(new_field_spec(FieldKind::Image, nullptr), forms::author::NewFieldKind(k::Image{}));
  // A radio group with Choice1 and Choice3: the new button is its Choice2.
  forms::Field group = field("Group1", {{0, 0, 14, 14}, {0, 20, 14, 34}}, forms::FieldKind::Radio);
  group.widgets[0].on_state = "Choice1";
  group.widgets[1].on_state = "Choice3";
  // The lowest unused number is taken, so the gap at 2 is filled before 4 is tried. The second
  // value names the group that the button joins.
  EXPECT_EQ(new_field_spec(FieldKind::Radio, &group),
            forms::author::NewFieldKind(k::Radio{"Choice2", std::string("Group1")}));
  const forms::Field text = field("Text1", {{0, 0, 10, 10}});
  // Without a selected radio group the button starts its own: Choice1 and no group name. The cast
  // gives both list items one type, which a bare nullptr beside &text would not.
  for (const forms::Field* selected : {static_cast<const forms::Field*>(nullptr), &text}) {
    EXPECT_EQ(new_field_spec(FieldKind::Radio, selected),
              forms::author::NewFieldKind(k::Radio{"Choice1", std::nullopt}));
  }
  const std::vector<std::string> in_use = {"Choice1", "Choice3"};
  EXPECT_EQ(next_choice_name(in_use), "Choice2");
}

}  // namespace
}  // namespace vl::desktop::prepare
