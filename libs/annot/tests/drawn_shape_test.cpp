// Shapes from the points a pointer drag or vertex clicks collected: the
// smallest shape each kind accepts, the ones just below it, and the
// prototype's endings and cloudiness carried over.
#include "annot/drawn_shape.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fonts/standard_text.hpp"

namespace vl::annot {
namespace {

using K = AnnotKind;

struct Case {
  const char* what;
  K prototype;
  std::vector<Point> points;
  std::optional<K> expected;
};

TEST(DrawnShape, EachKindFromItsPoints) {
  const K arrow = K::Line{LineEnding::None, LineEnding::OpenArrow, {}, {}};
  const K polyline = K::PolyLine{LineEnding::Square, LineEnding::Circle, {}};
  const Case cases[] = {
      {"a stroke through every point", K::Pencil{}, {{1, 1}, {2, 3}, {5, 4}}, K::Pencil{{{{1, 1}, {2, 3}, {5, 4}}}}},
      {"one point draws nothing", K::Pencil{}, {{1, 1}}, std::nullopt},
      {"no points", K::Pencil{}, {}, std::nullopt},
      {"a line of 2 points", K::Line{}, {{10, 10}, {12, 10}}, K::Line{{}, {}, {10, 10}, {12, 10}}},
      {"a line of 1.9 points is dropped", K::Line{}, {{10, 10}, {11.9, 10}}, std::nullopt},
      {"an arrow keeps its head at the end",
       arrow,
       {{0, 0}, {3, 4}},
       K::Line{LineEnding::None, LineEnding::OpenArrow, {0, 0}, {3, 4}}},
      {"only the first and last point make a line",
       K::Line{},
       {{0, 0}, {50, 50}, {0, 9}},
       K::Line{{}, {}, {0, 0}, {0, 9}}},
      {"a rectangle dragged up and left is normalised",
       K::Rectangle{},
       {{30, 40}, {10, 20}},
       K::Rectangle{{10, 20, 30, 40}}},
      {"a rectangle 2 by 2", K::Rectangle{}, {{0, 0}, {2, 2}}, K::Rectangle{{0, 0, 2, 2}}},
      {"a rectangle 1.9 high is dropped", K::Rectangle{}, {{0, 0}, {40, 1.9}}, std::nullopt},
      {"an oval 1.9 wide is dropped", K::Oval{}, {{0, 0}, {1.9, 40}}, std::nullopt},
      {"an oval", K::Oval{}, {{5, 5}, {0, 9}}, K::Oval{{0, 5, 5, 9}}},
      {"a polygon of three vertices",
       K::Polygon{},
       {{0, 0}, {10, 0}, {5, 8}},
       K::Polygon{false, {{0, 0}, {10, 0}, {5, 8}}}},
      {"a polygon of two is dropped", K::Polygon{}, {{0, 0}, {10, 0}}, std::nullopt},
      {"a cloud stays cloudy",
       K::Polygon{true, {}},
       {{0, 0}, {10, 0}, {5, 8}},
       K::Polygon{true, {{0, 0}, {10, 0}, {5, 8}}}},
      {"a polyline of two keeps its endings",
       polyline,
       {{0, 0}, {10, 0}},
       K::PolyLine{LineEnding::Square, LineEnding::Circle, {{0, 0}, {10, 0}}}},
      {"a polyline of one is dropped", polyline, {{0, 0}}, std::nullopt},
      {"a note is not drawn", K::Note{}, {{0, 0}, {10, 10}}, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(shape_from_points(c.prototype, c.points), c.expected) << c.what;
  }
}

TEST(DrawnShape, BoxesOfTextBoxesCalloutsAndCarets) {
  // An empty text: the narrowest box, one line high.
  EXPECT_EQ(text_box_rect({100, 500}, "", 12), (Rect{100, 500 - 20.4, 140, 500}));
  EXPECT_EQ(text_box_rect({100, 500}, "", 10), (Rect{100, 482, 140, 500}));
  // Two lines as wide as the wider, plus the margins.
  const Rect two = text_box_rect({0, 100}, "Hi\nA much longer line", 12);
  EXPECT_NEAR(two.x1, fonts::standard_text_width("A much longer line", 12) + 8, 1e-9);
  EXPECT_NEAR(two.y0, 100 - (2 * 12 * 1.2 + 6), 1e-9);
  // A long line wraps inside the widest box.
  const Rect wrapped = text_box_rect({0, 100}, std::string(200, 'x') + " " + std::string(200, 'y'), 12);
  EXPECT_EQ(wrapped.x1, 300);
  EXPECT_LT(wrapped.y0, 100 - (2 * 12 * 1.2 + 6) + 1e-9);

  const Rect box{100, 100, 200, 140};
  EXPECT_EQ(callout_knee(box, {40, 0}), (Point{70, 120}));      // left of the box
  EXPECT_EQ(callout_knee(box, {260, 300}), (Point{230, 120}));  // right of it
  EXPECT_EQ(callout_knee(box, {130, 0}), (Point{140, 120}));    // below it
  EXPECT_EQ(caret_rect({50, 60}), (Rect{46, 52, 54, 60}));
}

}  // namespace
}  // namespace vl::annot
