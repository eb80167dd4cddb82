#include "desktop/canvas/field_marks.hpp"

#include <gtest/gtest.h>

namespace vl::desktop::canvas {
namespace {

forms::Widget widget(std::optional<std::uint64_t> page, bool hidden = false) {
  forms::Widget w;
  w.page = page;
  w.rect = {10, 20, 110, 40};
  w.hidden = hidden;
  return w;
}

TEST(FieldMarks, EveryShownWidgetOnAPageIsMarkedWithItsFieldsKindAndRequiredFlag) {
  forms::Field text;
  text.name = "name";
  text.kind = forms::FieldKind::Text;
  text.flags = forms::kFlagRequired;
  text.widgets = {widget(0), widget(2)};
  forms::Field radio;
  radio.name = "choice";
  radio.kind = forms::FieldKind::Radio;
  radio.widgets = {widget(1), widget(1, true), widget(std::nullopt)};  // a hidden one, one on no page
  const std::vector<forms::Field> fields = {text, radio};
  const std::vector<FieldMark> marks = field_marks(fields);
  const std::vector<FieldMark> expected = {
      {0, {10, 20, 110, 40}, true, false, "name"},
      {2, {10, 20, 110, 40}, true, false, "name", 1},
      {1, {10, 20, 110, 40}, false, true, "choice"},
  };
  EXPECT_EQ(marks, expected);
}

TEST(FieldMarks, OutlinesLieInsideTheirWidget) {
  const Rect screen{100, 100, 140, 120};
  // A required radio button: a red circle of line 2 whose centre line is
  // 1 point inside the filled circle's edge.
  const FieldOutline radio = field_outline({0, {}, true, true, ""}, screen);
  EXPECT_TRUE(radio.circle);
  EXPECT_FLOAT_EQ(radio.centre[0], 120);
  EXPECT_FLOAT_EQ(radio.centre[1], 110);
  EXPECT_FLOAT_EQ(radio.fill_radius, 10);  // half the smaller side
  EXPECT_FLOAT_EQ(radio.stroke_radius, 9);
  EXPECT_FLOAT_EQ(radio.line, 2);
  // Any other field: the line of 1 inside the rectangle.
  const FieldOutline box = field_outline({0, {}, false, false, ""}, screen);
  EXPECT_FALSE(box.circle);
  EXPECT_EQ(box.fill, screen);
  EXPECT_EQ(box.stroke, (Rect{100.5f, 100.5f, 139.5f, 119.5f}));
  EXPECT_FLOAT_EQ(box.line, 1);
}

}  // namespace
}  // namespace vl::desktop::canvas
