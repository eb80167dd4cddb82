// Path text of ellipses and smooth strokes, and quadrilateral corners.
#include "appearance/geometry.hpp"

#include <gtest/gtest.h>

#include <array>

namespace vl::annot::appearance {
namespace {

TEST(EllipsePath, FourQuartersCounterClockwiseClosed) {
  EXPECT_EQ(ellipse_path({0, 0, 20, 10}),
            "20 5 m\n"
            "20 7.761 15.523 10 10 10 c\n"  // kx = 5.523, ky = 2.761
            "4.477 10 0 7.761 0 5 c\n"
            "0 2.239 4.477 0 10 0 c\n"
            "15.523 0 20 2.239 20 5 c\n"
            "h\n");
}

TEST(SmoothSegment, CatmullRomInBezierForm) {
  const std::array<Point, 2> two = {Point{0, 0}, Point{6, 0}};
  const CurveSegment s = smooth_segment(two, 0);
  EXPECT_EQ(s.control1, (Point{1, 0}));
  EXPECT_EQ(s.control2, (Point{5, 0}));
  EXPECT_EQ(s.end, (Point{6, 0}));
  // Three points: one segment per neighbouring pair, through every point.
  const std::array<Point, 3> three = {Point{0, 0}, Point{6, 6}, Point{12, 0}};
  EXPECT_EQ(smooth_stroke(three), "1 1 4 6 6 6 c\n8 6 11 1 12 0 c\n");
  // One point: no segment.
  EXPECT_EQ(smooth_stroke(std::array<Point, 1>{Point{5, 5}}), "");
}

TEST(QuadCorner, PairsInOrder) {
  const std::array<double, 8> q = {1, 2, 3, 4, 5, 6, 7, 8};
  EXPECT_EQ(quad_corner(q, 0), (Point{1, 2}));
  EXPECT_EQ(quad_corner(q, 3), (Point{7, 8}));
  EXPECT_EQ(lerp({0, 0}, {10, 20}, 0.25), (Point{2.5, 5}));
  EXPECT_EQ(cross({1, 2}, {3, 4}), 1 * 4 - 3 * 2);
}

}  // namespace
}  // namespace vl::annot::appearance
