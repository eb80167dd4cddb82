// Prepare Form's pointer frame by frame on a Letter page shown 1:1 (screen
// y is 792 - y): fields placed by click and drag, moves that must travel a
// whole point, resizing by a handle, marquees with and without Shift and
// Escape, and a drag from an unselected widget.
#include "tools/form_fields/prepare_pointer.hpp"

#include <gtest/gtest.h>

namespace vl::desktop::prepare {
namespace {

using Box = std::array<double, 4>;
using Point = std::array<float, 2>;

forms::Field field(std::string name, Box rect) {
  forms::Field f;
  f.name = std::move(name);
  forms::Widget w;
  w.page = 0;
  w.rect = rect;
  f.widgets = {w};
  return f;
}

WidgetKey key(std::string name) { return {std::move(name), 0}; }

class PreparePointer : public testing::Test {
 protected:
  PointerOutcome frame(const canvas::PageInput& input, std::optional<FieldKind> adding = std::nullopt,
                       bool shift = false) {
    const PagePointer at{.page = 0,
                         .placement = placement_,
                         .geometry = geometry_,
                         .input = input,
                         .here = input.pointer.has_value(),
                         .shift = shift,
                         .ctrl = false};
    return handle_pointer(state_, fields_, adding, at);
  }
  PointerOutcome click(Point at, std::optional<FieldKind> adding = std::nullopt, bool shift = false) {
    return frame({.pointer = at, .press_origin = at, .clicked = true}, adding, shift);
  }
  // A press at from, dragged to to and let go there.
  PointerOutcome drag(Point from, Point to, std::optional<FieldKind> adding = std::nullopt, bool shift = false) {
    frame({.pointer = to, .press_origin = from, .held = true, .drag_started = true}, adding, shift);
    return frame({.pointer = to, .press_origin = from, .drag_stopped = true}, adding, shift);
  }
  static Box added_rect(const PointerOutcome& out) {
    EXPECT_TRUE(out.added);
    return out.edit ? std::get<engine::AddField>(out.edit->value()).rect : Box{};
  }
  static std::optional<Box> moved_rect(const PointerOutcome& out) {
    if (!out.edit) return std::nullopt;
    return std::get<engine::SetFieldProperties>(out.edit->value()).properties->rect->rect;
  }

  canvas::PagePlacement placement_{{0, 0, 612, 792}, {612, 792}, 0};
  render::inspect::PageGeometry geometry_{"1", {0, 0, 612, 792}, 612, 792, 0};
  std::vector<forms::Field> fields_ = {field("a", {100, 700, 200, 720}), field("b", {100, 600, 200, 620}),
                                       field("c", {300, 600, 400, 620}), field("d", {300, 500, 400, 520})};
  PrepareState state_;
};

TEST_F(PreparePointer, AClickOrADragPlacesTheChosenKind) {
  const PointerOutcome box = click({50, 300}, FieldKind::CheckBox);
  EXPECT_EQ(added_rect(box), (Box{50, 478, 64, 492}));  // its top-left corner under the click
  EXPECT_EQ(std::get<engine::AddField>(box.edit->value()).name, std::nullopt);
  EXPECT_EQ(state_.select_new_field, fields_.size());
  EXPECT_EQ(box.shape, PointerShape::Crosshair);
  // 3 points by 40 is a click at the press point, not a thin field.
  EXPECT_EQ(added_rect(drag({50, 300}, {53, 340}, FieldKind::Text)), (Box{50, 470, 194, 492}));
  EXPECT_EQ(added_rect(drag({50, 300}, {250, 340}, FieldKind::Text)), (Box{50, 452, 250, 492}));
  // Past the page's corner: cut at its edges.
  EXPECT_EQ(added_rect(drag({500, 700}, {700, 900}, FieldKind::List)), (Box{500, 0, 612, 92}));
}

TEST_F(PreparePointer, AMoveMustTravelAWholePointAndAHandleResizes) {
  click({150, 80});
  ASSERT_EQ(state_.primary, key("a"));
  EXPECT_EQ(moved_rect(drag({150, 80}, {150.5f, 80})), std::nullopt);
  EXPECT_EQ(moved_rect(drag({150, 80}, {151, 80})), (Box{101, 700, 201, 720}));
  // The bottom-right handle, dragged right and down.
  EXPECT_EQ(frame({.pointer = Point{202, 93}}).shape, PointerShape::ResizeNwse);
  EXPECT_EQ(moved_rect(drag({202, 93}, {222, 103})), (Box{100, 690, 220, 720}));
  // The top-left one dragged past the opposite corner: still a normal rectangle.
  EXPECT_EQ(moved_rect(drag({100, 72}, {250, 102})), (Box{200, 690, 250, 700}));
}

TEST_F(PreparePointer, MarqueesTouchingCountsShiftAddsEscapeRestores) {
  click({150, 80});
  // Its bottom-right corner just reaches b's top-left corner (100, 172).
  drag({10, 150}, {100, 172});
  EXPECT_EQ(state_.primary, key("b"));
  EXPECT_TRUE(state_.others.empty());
  drag({250, 150}, {450, 300}, std::nullopt, true);
  EXPECT_EQ(state_.primary, key("b"));
  EXPECT_EQ(state_.others, (std::vector<WidgetKey>{key("c"), key("d")}));
  // Escape while the marquee is drawn: what was selected before, and the
  // release that follows is ignored.
  frame({.pointer = Point{20, 20}, .press_origin = {10, 10}, .held = true, .drag_started = true});
  EXPECT_FALSE(state_.primary);
  EXPECT_TRUE(frame({.pointer = Point{500, 500}, .press_origin = {10, 10}, .held = true, .escape = true}).consumed);
  EXPECT_EQ(state_.primary, key("b"));
  EXPECT_EQ(state_.others, (std::vector<WidgetKey>{key("c"), key("d")}));
  frame({.pointer = Point{500, 500}, .press_origin = {10, 10}, .drag_stopped = true});
  EXPECT_EQ(state_.others.size(), 2u);
  // A click on the empty page lets everything go.
  click({20, 20});
  EXPECT_FALSE(state_.primary);
}

TEST_F(PreparePointer, DraggingAnUnselectedWidgetMovesItAlone) {
  click({150, 80});
  click({150, 180}, std::nullopt, true);
  click({350, 180}, std::nullopt, true);
  ASSERT_EQ(state_.others.size(), 2u);
  const PointerOutcome out = drag({350, 280}, {360, 290});
  EXPECT_EQ(state_.primary, key("d"));
  EXPECT_TRUE(state_.others.empty());
  EXPECT_EQ(std::get<engine::SetFieldProperties>(out.edit->value()).field, "d");
  const std::optional<Box> moved = moved_rect(out);
  ASSERT_TRUE(moved);
  for (std::size_t i = 0; i < 4; ++i) EXPECT_NEAR((*moved)[i], (Box{310, 490, 410, 510})[i], 0.001);
  // A selected one swaps with the primary instead.
  click({150, 80}, std::nullopt, true);
  drag({150, 80}, {150, 90});
  EXPECT_EQ(state_.primary, key("a"));
  EXPECT_EQ(state_.others, std::vector<WidgetKey>{key("d")});
}

}  // namespace
}  // namespace vl::desktop::prepare
