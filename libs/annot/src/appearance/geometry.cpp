/*
 * Turns coordinates into the operator lines of a PDF content stream. points_of pairs raw numbers,
 * and smooth_stroke runs smooth_segment and curve_to over neighbouring points. Nothing here
 * paints: ellipse_path leaves a closed path and smooth_stroke an open one for the caller to
 * finish.
 */
#include "appearance/geometry.hpp"

#include <cassert>

#include "appearance/content_text.hpp"

namespace vl::annot::appearance {

namespace {

// Control-point distance of a quarter circle of radius 1 in Bézier form.
constexpr double kKappa = 0.55228475;

}  // namespace

std::vector<Point> points_of(std::span<const double> numbers) {
  std::vector<Point> points;
  points.reserve(numbers.size() / 2);
  // Testing i + 1 instead of size() - 1 keeps an empty list from wrapping around; five numbers
  // give two points.
  for (std::size_t i = 0; i + 1 < numbers.size(); i += 2) points.push_back({numbers[i], numbers[i + 1]});
  return points;
}

Point quad_corner(std::span<const double, 8> quad, std::size_t corner) {
  assert(corner < 4);
  return {quad[2 * corner], quad[2 * corner + 1]};
}

std::string ellipse_path(const cos::Rect& r) {
  const double cx = (r.x0 + r.x1) / 2;
  const double cy = (r.y0 + r.y1) / 2;
  const double rx = (r.x1 - r.x0) / 2;
  const double ry = (r.y1 - r.y0) / 2;
  const double kx = kKappa * rx;
  const double ky = kKappa * ry;
  std::string out;
  emit(out, "{} {} m\n", {cx + rx, cy});
  emit(out, "{} {} {} {} {} {} c\n", {cx + rx, cy + ky, cx + kx, cy + ry, cx, cy + ry});
  emit(out, "{} {} {} {} {} {} c\n", {cx - kx, cy + ry, cx - rx, cy + ky, cx - rx, cy});
  emit(out, "{} {} {} {} {} {} c\n", {cx - rx, cy - ky, cx - kx, cy - ry, cx, cy - ry});
  emit(out, "{} {} {} {} {} {} c\n", {cx + kx, cy - ry, cx + rx, cy - ky, cx + rx, cy});
  out += "h\n";
  return out;
}

CurveSegment smooth_segment(std::span<const Point> points, std::size_t i) {
  assert(i + 1 < points.size());
  const auto at = [&](std::size_t j) { return j < points.size() ? points[j] : points.back(); };
  const Point a = i == 0 ? points[0] : points[i - 1];
  const Point b = points[i];
  const Point c = at(i + 1);
  const Point d = at(i + 2);
  // The curve's tangent at b is (c - a) / 2 and a Bézier control point lies a third of it away,
  // hence the 6. For (0,0), (6,0), (12,6), segment 0 has the controls (1,0) and (4,-1).
  return {b + (c - a) / 6, c - (d - b) / 6, c};
}

std::string curve_to(const CurveSegment& s) {
  std::string out;
  emit(out, "{} {} {} {} {} {} c\n", {s.control1.x, s.control1.y, s.control2.x, s.control2.y, s.end.x, s.end.y});
  return out;
}

std::string smooth_stroke(std::span<const Point> points) {
  std::string out;
  // Writes no "m", so the caller must first move to points[0]; fewer than two points give an empty
  // string.
  for (std::size_t i = 0; i + 1 < points.size(); ++i) out += curve_to(smooth_segment(points, i));
  return out;
}

}  // namespace vl::annot::appearance
