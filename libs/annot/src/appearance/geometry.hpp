// Point arithmetic and path text of appearance streams: ellipses, smooth
// freehand strokes, quadrilateral corners.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <vector>

#include "annot/point.hpp"
#include "cos/rect.hpp"

namespace vl::annot::appearance {

inline Point operator+(Point a, Point b) { return {a.x + b.x, a.y + b.y}; }
inline Point operator-(Point a, Point b) { return {a.x - b.x, a.y - b.y}; }
inline Point operator*(Point a, double k) { return {a.x * k, a.y * k}; }
inline Point operator/(Point a, double k) { return {a.x / k, a.y / k}; }

// a + (b − a) × t.
inline Point lerp(Point a, Point b, double t) { return a + (b - a) * t; }
// a.x × b.y − b.x × a.y.
inline double cross(Point a, Point b) { return a.x * b.y - b.x * a.y; }

// The points of a number list, two numbers each; an odd last number is
// ignored.
std::vector<Point> points_of(std::span<const double> numbers);

// Corner 0..3 of a QuadPoints group of eight numbers: (q[2i], q[2i + 1]).
Point quad_corner(std::span<const double, 8> quad, std::size_t corner);

// The inscribed ellipse as four Bézier quarters, counter-clockwise from the
// right-hand point, closed ("h") but not painted.
std::string ellipse_path(const cos::Rect& rect);

// One cubic Bézier segment: two control points and the end point.
struct CurveSegment {
  Point control1;
  Point control2;
  Point end;
};

// Segment i (from point i to point i + 1) of the Catmull-Rom curve through
// the points, in Bézier form; missing neighbours at the ends repeat the
// first or last point. i + 1 must be a point of the list.
CurveSegment smooth_segment(std::span<const Point> points, std::size_t i);
// "x1 y1 x2 y2 x3 y3 c\n".
std::string curve_to(const CurveSegment& segment);
// Segments 0 .. n − 2 of a stroke of n points, each a "c" line.
std::string smooth_stroke(std::span<const Point> points);

}  // namespace vl::annot::appearance
