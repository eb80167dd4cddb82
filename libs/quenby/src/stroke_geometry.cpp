/*
 * Tests whether a path can touch the canvas, vets dash patterns, and moves upright boxes and
 * strokes onto whole device pixels. The functions keep no state between calls: path_hull_length
 * feeds the dash check, and nearest_pixel_edges rounds for both snapping functions. An empty
 * optional means the input doesn't qualify, so callers must test the result before using it. Walks
 * over a path read verbs and points in step: Move and Line take one point, Quad two, Cubic three
 * and Close none.
 */
#include "quenby/stroke_geometry.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <tuple>

#include "quenby/limits.hpp"

namespace vl::quenby {

// Errs towards true: a path without bounds, or a box that stops being finite, counts as visible.
// The margin is in path units, since it is added before the transform.
bool visible_on_canvas(const interp::Path& path, const content::Matrix& transform, double margin, double width,
                       double height) {
  const std::optional<cos::Rect> box = path.bounds();
  if (!box) return true;
  const double grow = margin + 0.5;
  const cos::Rect grown{box->x0 - grow, box->y0 - grow, box->x1 + grow, box->y1 + grow};
  const cos::Rect device = transform.transform_rect(grown);
  const cos::Rect outer{device.x0 - 2, device.y0 - 2, device.x1 + 2, device.y1 + 2};
  for (const double v : {outer.x0, outer.y0, outer.x1, outer.y1}) {
    if (!std::isfinite(v)) return true;
  }
  // transform_rect drops corners that are not numbers: an infinite margin
  // leaves nothing.
  for (const double v : {grown.x0, grown.y0, grown.x1, grown.y1}) {
    if (!std::isfinite(v)) return true;
  }
  // The box must overlap the canvas, not just touch it. With width 100, a device x0 of 101.9
  // becomes 99.9 and passes, while 102 becomes 100 and fails.
  return outer.x0 < width && outer.x1 > 0 && outer.y0 < height && outer.y1 > 0;
}

// Measures curves along their control points, which is never shorter than the curve itself, so the
// length is an upper bound in untransformed path units.
std::pair<std::uint64_t, double> path_hull_length(const interp::Path& path) {
  std::uint64_t starts = 0;
  double length = 0;
  interp::Point current;
  interp::Point start;
  const auto points = path.points();
  std::size_t p = 0;
  const auto add = [&](const interp::Point& to) {
    length += std::hypot(to.x - current.x, to.y - current.y);
    current = to;
  };
  const auto count = [&] {
    if (starts < std::numeric_limits<std::uint64_t>::max()) ++starts;
  };
  for (const interp::Path::Verb verb : path.verbs()) {
    switch (verb) {
      case interp::Path::Verb::Move:
        current = start = points[p++];
        count();
        break;
      case interp::Path::Verb::Line: add(points[p++]); break;
      case interp::Path::Verb::Quad:
        add(points[p]);
        add(points[p + 1]);
        p += 2;
        break;
      case interp::Path::Verb::Cubic:
        add(points[p]);
        add(points[p + 1]);
        add(points[p + 2]);
        p += 3;
        break;
      case interp::Path::Verb::Close:
        // Closing leaves current at the start point, so a Line that follows without a Move is
        // measured from there.
        add(start);
        count();
        break;
    }
  }
  return {starts, length};
}

std::optional<std::vector<float>> dash_pattern_for(const interp::Path& path, std::span<const float> dash) {
  double total = 0;
  for (const float d : dash) {
    if (!std::isfinite(d) || d < 0) return std::nullopt;
    total += d;
  }
  double count = static_cast<double>(dash.size());
  if (dash.size() % 2 == 1) {
    total *= 2;
    count *= 2;
  }
  // Also turns away an empty pattern and one of zeros only, before total is used as a divisor.
  if (!std::isfinite(total) || total <= 0) return std::nullopt;
  const auto [starts, length] = path_hull_length(path);
  // Each start is charged one extra full pattern. Dash {3} doubles to total 6 and count 2, so
  // length 60 with one start gives (10 + 1) * 2 = 22.
  const double dashes = (length / total + static_cast<double>(starts)) * count;
  if (!std::isfinite(dashes) || dashes > kMaxDashes) return std::nullopt;
  return std::vector<float>(dash.begin(), dash.end());
}

std::pair<double, double> nearest_pixel_edges(double lo, double hi) {
  // Halves round up, edges a rounding error short of a half too.
  const auto nearest = [](double c) { return std::floor(c + 0.5 + kPixelEdgeSlack); };
  const double e0 = nearest(lo);
  // Keeps the span at least one pixel wide: 2.3 to 2.4 would round to 2 and 2, and becomes 2 to 3.
  return {e0, std::max(nearest(hi), e0 + 1)};
}

std::optional<cos::Rect> snap_filled_box(const cos::Rect& box, const content::Matrix& transform) {
  const content::Matrix& m = transform;
  const double scale = std::abs(m.a) + std::abs(m.b) + std::abs(m.c) + std::abs(m.d);
  // Relative to the matrix's own size, so rounding noise in a quarter turn passes at any scale.
  const double turn = 1e-9 * scale;
  const bool upright = std::abs(m.b) <= turn && std::abs(m.c) <= turn;
  const bool sideways = std::abs(m.a) <= turn && std::abs(m.d) <= turn;
  // The negated comparisons also reject boxes with NaN coordinates.
  if (!(upright || sideways) || !(box.x1 > box.x0) || !(box.y1 > box.y0)) return std::nullopt;
  const auto [x0, y0] = m.apply(box.x0, box.y0);
  const auto [x1, y1] = m.apply(box.x1, box.y1);
  for (const double v : {x0, y0, x1, y1}) {
    if (!std::isfinite(v)) return std::nullopt;
  }
  // A box flattened by the transform must stop here, or the rounding below would widen it to a
  // full pixel.
  if (std::min(x0, x1) == std::max(x0, x1) || std::min(y0, y1) == std::max(y0, y1)) return std::nullopt;
  const auto [left, right] = nearest_pixel_edges(std::min(x0, x1), std::max(x0, x1));
  const auto [top, bottom] = nearest_pixel_edges(std::min(y0, y1), std::max(y0, y1));
  return cos::Rect{left, top, right, bottom};
}

// Accepts only paths of horizontal and vertical segments in device space. The resulting path is
// already in device coordinates, so the transform must not be applied to it again.
std::optional<SnappedStroke> snap_stroke(const interp::Path& path, const content::Matrix& transform,
                                         double device_width) {
  std::vector<interp::Point> points(path.points().begin(), path.points().end());
  for (interp::Point& p : points) {
    const auto [x, y] = transform.apply(p.x, p.y);
    if (!std::isfinite(x) || !std::isfinite(y)) return std::nullopt;
    p = interp::Point{x, y};
  }
  // Whether each point's x (across a vertical segment) or y (across a
  // horizontal one) is moved.
  std::vector<std::uint8_t> across(points.size(), 0);
  constexpr std::uint8_t kX = 1;
  constexpr std::uint8_t kY = 2;
  std::optional<double> width;
  // The edges of a run at coordinate c, and whether its width agrees.
  const auto edges = [&](double c) -> std::optional<std::pair<double, double>> {
    double e0 = std::floor(c);
    double e1 = e0 + 1;
    if (device_width > 0) std::tie(e0, e1) = nearest_pixel_edges(c - device_width / 2, c + device_width / 2);
    // The first run fixes the width for the whole path. At device_width 1.5, c = 10 gives edges 9
    // and 11 but c = 10.5 gives 10 and 11, so the two can't share one stroke width.
    if (width && *width != e1 - e0) return std::nullopt;
    width = e1 - e0;
    return std::make_pair(e0, e1);
  };
  // A segment from point a to point b.
  const auto segment = [&](std::size_t a, std::size_t b) {
    const double dx = points[b].x - points[a].x;
    const double dy = points[b].y - points[a].y;
    constexpr double kSlant = 1e-6;  // of a pixel
    if (std::abs(dy) <= kSlant && edges(points[a].y)) {
      // Marks accumulate, so a corner between a horizontal and a vertical segment has both
      // coordinates moved.
      across[a] |= kY;
      across[b] |= kY;
      return true;
    }
    if (std::abs(dx) <= kSlant && edges(points[a].x)) {
      across[a] |= kX;
      across[b] |= kX;
      return true;
    }
    return false;
  };
  std::size_t p = 0;
  std::size_t start = 0;
  for (const interp::Path::Verb verb : path.verbs()) {
    switch (verb) {
      case interp::Path::Verb::Move: start = p++; break;
      case interp::Path::Verb::Line:
        if (p == 0 || !segment(p - 1, p)) return std::nullopt;
        ++p;
        break;
      case interp::Path::Verb::Close:
        if (p > 0 && !segment(p - 1, start)) return std::nullopt;
        break;
      default: return std::nullopt;
    }
  }
  // Each moved coordinate goes to the middle of its run.
  const auto centre = [&](double c) {
    const auto e = edges(c);
    return (e->first + e->second) / 2;
  };
  SnappedStroke out;
  // No segment set a width when the path holds no Line or Close.
  out.width = width.value_or(1);
  p = 0;
  const auto at = [&](std::size_t i) {
    interp::Point q = points[i];
    // Unmarked coordinates stay put: at device_width 1, a line from (2.3, 5.2) to (8.7, 5.2) moves
    // to y 5.5 and keeps both x values.
    if (across[i] & kX) q.x = centre(q.x);
    if (across[i] & kY) q.y = centre(q.y);
    return q;
  };
  for (const interp::Path::Verb verb : path.verbs()) {
    if (verb == interp::Path::Verb::Close) {
      out.path.close();
      continue;
    }
    const interp::Point q = at(p++);
    if (verb == interp::Path::Verb::Move) {
      out.path.move_to(q.x, q.y);
    } else {
      out.path.line_to(q.x, q.y);
    }
  }
  return out;
}

}  // namespace vl::quenby
