// Arranging the selected widgets against the primary: each operation's
// new rectangles, equal gaps for distributing (negative when they
// overlap), the undo labels, and the selections that make no edit.
#include "desktop/models/field_arrange.hpp"

#include <gtest/gtest.h>

#include <map>

#include "forms/field_props.hpp"

namespace vl::desktop::prepare {
namespace {

using Box = std::array<double, 4>;

forms::Field field(std::string name, Box rect) {
  forms::Field f;
  f.name = std::move(name);
  forms::Widget off_page;  // the first widget is another one: keys name the widget
  forms::Widget shown;
  shown.page = 0;
  shown.rect = rect;
  f.widgets = {off_page, shown};
  return f;
}

WidgetKey key(std::string name) { return {std::move(name), 1}; }

struct Moves {
  std::string label;
  std::map<std::string, Box> rects;
};

Moves moves(const std::optional<engine::Edit>& edit) {
  Moves out;
  if (!edit) return out;
  const auto& batch = std::get<engine::Batch>(edit->value());
  out.label = batch.label;
  for (const engine::Edit& step : batch.edits) {
    const auto& set = std::get<engine::SetFieldProperties>(step.value());
    EXPECT_EQ(set.properties->rect->widget, 1u);
    out.rects[set.field] = set.properties->rect->rect;
  }
  return out;
}

const std::vector<forms::Field> kFields = {field("ref", {100, 100, 200, 120}), field("b", {50, 200, 130, 230}),
                                           field("c", {300, 150, 320, 160})};

TEST(FieldArrange, AlignAndMatchSizeMoveTheOthersToThePrimary) {
  struct Case {
    ArrangeOp op;
    Box b, c;
  };
  const Case cases[] = {
      {ArrangeOp::Left, {100, 200, 180, 230}, {100, 150, 120, 160}},
      {ArrangeOp::Right, {120, 200, 200, 230}, {180, 150, 200, 160}},
      {ArrangeOp::Top, {50, 90, 130, 120}, {300, 110, 320, 120}},
      {ArrangeOp::Bottom, {50, 100, 130, 130}, {300, 100, 320, 110}},
      {ArrangeOp::CentreHorizontally, {110, 200, 190, 230}, {140, 150, 160, 160}},
      {ArrangeOp::CentreVertically, {50, 95, 130, 125}, {300, 105, 320, 115}},
      {ArrangeOp::MatchWidth, {50, 200, 150, 230}, {300, 150, 400, 160}},   // left edges kept
      {ArrangeOp::MatchHeight, {50, 210, 130, 230}, {300, 140, 320, 160}},  // top edges kept
      {ArrangeOp::MatchBoth, {50, 210, 150, 230}, {300, 140, 400, 160}},
  };
  const std::vector<WidgetKey> others = {key("b"), key("c")};
  for (const Case& c : cases) {
    const Moves moved = moves(arrange(kFields, key("ref"), others, c.op));
    EXPECT_EQ(moved.label, group_label(c.op));
    EXPECT_EQ(moved.rects, (std::map<std::string, Box>{{"b", c.b}, {"c", c.c}})) << menu_label(c.op);
  }
  EXPECT_EQ(group_label(ArrangeOp::Left), "Align fields");
  EXPECT_EQ(group_label(ArrangeOp::CentreVertically), "Align fields");
  EXPECT_EQ(group_label(ArrangeOp::DistributeVertically), "Distribute fields");
  EXPECT_EQ(group_label(ArrangeOp::MatchBoth), "Match field sizes");
}

TEST(FieldArrange, DistributeLeavesEqualGapsAndKeepsTheOuterEdges) {
  // Horizontally b, ref, c by left edge: span 270, widths 200, gaps 35.
  EXPECT_EQ(
      moves(arrange(kFields, key("ref"), std::vector{key("c"), key("b")}, ArrangeOp::DistributeHorizontally)).rects,
      (std::map<std::string, Box>{{"ref", {165, 100, 265, 120}}}));
  // Vertically by top edge, top of the page first, whatever the selection
  // order: b, c, ref; span 130, heights 60, gaps 35.
  const Moves vertical =
      moves(arrange(kFields, key("ref"), std::vector{key("c"), key("b")}, ArrangeOp::DistributeVertically));
  EXPECT_EQ(vertical.label, "Distribute fields");
  EXPECT_EQ(vertical.rects, (std::map<std::string, Box>{{"c", {300, 155, 320, 165}}}));
  // Wider than their span: a negative gap, evenly stepped overlaps.
  const std::vector<forms::Field> crowded = {field("ref", {50, 0, 150, 10}), field("a", {0, 0, 100, 10}),
                                             field("z", {120, 0, 160, 10})};
  EXPECT_EQ(
      moves(arrange(crowded, key("ref"), std::vector{key("a"), key("z")}, ArrangeOp::DistributeHorizontally)).rects,
      (std::map<std::string, Box>{{"ref", {60, 0, 160, 10}}}));
}

TEST(FieldArrange, SelectionsThatMakeNoEdit) {
  const std::vector<WidgetKey> none;
  EXPECT_FALSE(arrange(kFields, key("ref"), none, ArrangeOp::Left));
  EXPECT_FALSE(arrange(kFields, key("gone"), std::vector{key("b")}, ArrangeOp::Left));
  EXPECT_FALSE(arrange(kFields, key("ref"), std::vector{key("gone")}, ArrangeOp::Left));
  EXPECT_FALSE(arrange(kFields, key("ref"), std::vector{key("b")}, ArrangeOp::DistributeHorizontally));
  const std::vector<forms::Field> lined_up = {field("ref", {100, 100, 200, 120}), field("b", {100, 200, 130, 230})};
  EXPECT_FALSE(arrange(lined_up, key("ref"), std::vector{key("b")}, ArrangeOp::Left));
}

}  // namespace
}  // namespace vl::desktop::prepare
