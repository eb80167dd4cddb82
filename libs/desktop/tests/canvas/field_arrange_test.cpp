// Arranging picked fields against the one under the pointer: each
// arrangement's new rectangles, the reference left alone, and the cases
// that make no edit.
#include "desktop/canvas/field_arrange.hpp"

#include <gtest/gtest.h>

#include <map>

#include "forms/field_props.hpp"

namespace vl::desktop::canvas {
namespace {

using Box = std::array<double, 4>;

// The placed widget has index 1, which is the index moves() expects in every step of the edit.
forms::Field field(std::string name, Box rect) {
  forms::Field f;
  f.name = std::move(name);
  forms::Widget off_page;  // listed first, on no page: the placed one moves
  forms::Widget shown;
  shown.page = 0;
  shown.rect = rect;
  f.widgets = {off_page, shown};
  return f;
}

// The new rectangle of each field the edit moves.
std::map<std::string, Box> moves(const std::optional<engine::Edit>& edit) {
  // No edit gives an empty map. An edit of another type than a batch of property changes makes
  // std::get throw, which fails the test.
  std::map<std::string, Box> out;
  if (!edit) return out;
  for (const engine::Edit& step : std::get<engine::Batch>(edit->value()).edits) {
    const auto& set = std::get<engine::SetFieldProperties>(step.value());
    EXPECT_EQ(set.properties->rect->widget, 1u);
    out[set.field] = set.properties->rect->rect;
  }
  return out;
}

// Boxes are left, bottom, right, top, with y growing upwards.
TEST(FieldArrange, EachArrangementMovesThePickedFieldsToTheReference) {
  const std::vector<forms::Field> fields = {field("ref", {100, 100, 200, 120}), field("b", {50, 200, 130, 230}),
                                            field("c", {300, 150, 320, 160})};
  const std::vector<std::string> picked = {"ref", "b", "c"};
  struct Case {
    FieldArrangement how;
    Box b, c;
  };
  // Aligning keeps each field's size: b is 30 high, so AlignTop puts it at 90 to 120 under the
  // reference's top of 120. Resizing keeps the left and top edges: SameHeight gives b the
  // reference's 20, from 210 up to its old top of 230.
  const Case cases[] = {
      {FieldArrangement::AlignLeft, {100, 200, 180, 230}, {100, 150, 120, 160}},
      {FieldArrangement::AlignRight, {120, 200, 200, 230}, {180, 150, 200, 160}},
      {FieldArrangement::AlignTop, {50, 90, 130, 120}, {300, 110, 320, 120}},
      {FieldArrangement::AlignBottom, {50, 100, 130, 130}, {300, 100, 320, 110}},
      {FieldArrangement::CentreHorizontally, {110, 200, 190, 230}, {140, 150, 160, 160}},
      {FieldArrangement::CentreVertically, {50, 95, 130, 125}, {300, 105, 320, 115}},
      {FieldArrangement::SameWidth, {50, 200, 150, 230}, {300, 150, 400, 160}},
      {FieldArrangement::SameHeight, {50, 210, 130, 230}, {300, 140, 320, 160}},
      {FieldArrangement::SameSize, {50, 210, 150, 230}, {300, 140, 400, 160}},
  };
  for (const Case& c : cases) {
    const std::map<std::string, Box> moved = moves(arrange_fields_edit("ref", fields, picked, c.how));
    EXPECT_EQ(moved.count("ref"), 0u) << static_cast<int>(c.how);
    EXPECT_EQ(moved.at("b"), c.b) << static_cast<int>(c.how);
    EXPECT_EQ(moved.at("c"), c.c) << static_cast<int>(c.how);
  }
  // Spread evenly: the outer two stay, the middle one's centre goes halfway.
  const std::map<std::string, Box> spread =
      moves(arrange_fields_edit("ref", fields, picked, FieldArrangement::DistributeHorizontally));
  // Here the reference itself moves, because by centre (150, between 90 and 310) it is the middle
  // one. Its width of 100 around 200 gives 150 to 250.
  EXPECT_EQ(spread.size(), 1u);
  EXPECT_EQ(spread.at("ref"), (Box{150, 100, 250, 120}));  // centre 90 and 310: halfway is 200
}

TEST(FieldArrange, NoEditWithoutAReferenceOrEnoughFieldsOrAnythingToMove) {
  // Both fields start at x = 100, so aligning them left changes nothing, while their tops, 120 and
  // 230, differ.
  const std::vector<forms::Field> fields = {field("ref", {100, 100, 200, 120}), field("b", {100, 200, 200, 230})};
  EXPECT_FALSE(arrange_fields_edit("gone", fields, {"ref", "b"}, FieldArrangement::AlignLeft));
  // Spreading moves what lies between the outer two, and two fields leave nothing between them.
  EXPECT_FALSE(arrange_fields_edit("ref", fields, {"ref", "b"}, FieldArrangement::DistributeVertically));
  EXPECT_FALSE(arrange_fields_edit("ref", fields, {"ref", "b"}, FieldArrangement::AlignLeft));  // already there
  // Shows that the same two fields do give an edit once there is something to move.
  EXPECT_TRUE(arrange_fields_edit("ref", fields, {"ref", "b"}, FieldArrangement::AlignTop));
}

}  // namespace
}  // namespace vl::desktop::canvas
