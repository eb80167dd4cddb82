/*
 * Turns an interpreter path into cairo path calls by one of two routes, chosen from the path's box
 * in device space. Inside the guard band the verbs are emitted as they come, curves included;
 * otherwise the path is flattened to polylines and cut. append_fill_path makes that choice itself,
 * while for strokes append_user_path refuses a path that reaches too far and append_cut_segments
 * can take it in device space. Everything is added to cr's current path, which is neither cleared
 * nor painted here.
 */
#include "cairo_path.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "quenby/limits.hpp"

namespace vl::quenby::detail {

namespace {

using interp::Point;

bool inside(const cos::Rect& band, const cos::Rect& box) {
  return box.x0 >= band.x0 && box.y0 >= band.y0 && box.x1 <= band.x1 && box.y1 <= band.y1;
}

// Move and Line take one point, Quad two, Cubic three and Close none: p has to advance by exactly
// that, or later verbs read the wrong points.
void emit(cairo_t* cr, const interp::Path& path, const content::Matrix& m) {
  const auto points = path.points();
  std::size_t p = 0;
  const auto map = [&](std::size_t i) { return m.apply(points[i].x, points[i].y); };
  Point current;
  for (const interp::Path::Verb verb : path.verbs()) {
    switch (verb) {
      case interp::Path::Verb::Move: {
        const auto [x, y] = map(p++);
        detail::cairo().cairo_move_to(cr, x, y);
        current = {x, y};
        break;
      }
      case interp::Path::Verb::Line: {
        const auto [x, y] = map(p++);
        detail::cairo().cairo_line_to(cr, x, y);
        current = {x, y};
        break;
      }
      case interp::Path::Verb::Quad: {
        // cairo has no quadratic curve, so each cubic control point lies two thirds of the way
        // from its end to the quad's: from 0 over 3 to 6, the controls are 2 and 4.
        const auto [cx, cy] = map(p);
        const auto [x, y] = map(p + 1);
        p += 2;
        // The cubic with the same curve.
        detail::cairo().cairo_curve_to(cr, current.x + 2.0 / 3 * (cx - current.x),
                                       current.y + 2.0 / 3 * (cy - current.y), x + 2.0 / 3 * (cx - x),
                                       y + 2.0 / 3 * (cy - y), x, y);
        current = {x, y};
        break;
      }
      case interp::Path::Verb::Cubic: {
        const auto [x1, y1] = map(p);
        const auto [x2, y2] = map(p + 1);
        const auto [x, y] = map(p + 2);
        p += 3;
        detail::cairo().cairo_curve_to(cr, x1, y1, x2, y2, x, y);
        current = {x, y};
        break;
      }
      case interp::Path::Verb::Close: detail::cairo().cairo_close_path(cr); break;
    }
  }
}

// Subpaths as device-space polylines, curves flattened to a tolerance of
// a quarter pixel (curves far outside are coarse, which is harmless).
struct Polyline {
  std::vector<Point> points;
  bool closed = false;
};

void flatten_cubic(std::vector<Point>& out, Point p0, Point p1, Point p2, Point p3, int depth) {
  // d is the chord's length times the summed distances of p1 and p2 from it, so the test below
  // compares squares and needs no root. Over a chord of 10 with both controls 0.1 off, d is 2 and
  // 4 ≤ 0.0625 × 100 passes; at 0.2 off, d is 4 and 16 fails, so the curve is halved.
  const double d = std::abs((p1.x - p0.x) * (p3.y - p0.y) - (p1.y - p0.y) * (p3.x - p0.x)) +
                   std::abs((p2.x - p0.x) * (p3.y - p0.y) - (p2.y - p0.y) * (p3.x - p0.x));
  const double len2 = (p3.x - p0.x) * (p3.x - p0.x) + (p3.y - p0.y) * (p3.y - p0.y);
  // The depth bound caps one curve at 65536 pieces, and a d that is not finite ends the recursion
  // at once.
  if (depth >= 16 || !std::isfinite(d) || d * d <= 0.0625 * std::max(len2, 1e-12)) {
    out.push_back(p3);
    return;
  }
  const auto mid = [](Point a, Point b) { return Point{(a.x + b.x) / 2, (a.y + b.y) / 2}; };
  const Point a = mid(p0, p1), b = mid(p1, p2), c = mid(p2, p3);
  const Point ab = mid(a, b), bc = mid(b, c), m = mid(ab, bc);
  flatten_cubic(out, p0, a, ab, m, depth + 1);
  flatten_cubic(out, m, bc, c, p3, depth + 1);
}

// Each Move opens a polyline and the other verbs work on the last one, so a path has to begin with
// a Move.
std::vector<Polyline> flatten(const interp::Path& path, const content::Matrix& m) {
  std::vector<Polyline> out;
  const auto points = path.points();
  std::size_t p = 0;
  const auto map = [&](std::size_t i) {
    const auto [x, y] = m.apply(points[i].x, points[i].y);
    return Point{x, y};
  };
  for (const interp::Path::Verb verb : path.verbs()) {
    switch (verb) {
      case interp::Path::Verb::Move: out.push_back({{map(p++)}, false}); break;
      case interp::Path::Verb::Line: out.back().points.push_back(map(p++)); break;
      case interp::Path::Verb::Quad: {
        // A copy, since flatten_cubic grows the vector this point lives in.
        const Point c0 = out.back().points.back();
        const Point c = map(p), e = map(p + 1);
        p += 2;
        flatten_cubic(out.back().points, c0, {c0.x + 2.0 / 3 * (c.x - c0.x), c0.y + 2.0 / 3 * (c.y - c0.y)},
                      {e.x + 2.0 / 3 * (c.x - e.x), e.y + 2.0 / 3 * (c.y - e.y)}, e, 0);
        break;
      }
      case interp::Path::Verb::Cubic: {
        const Point c0 = out.back().points.back();
        flatten_cubic(out.back().points, c0, map(p), map(p + 1), map(p + 2), 0);
        p += 3;
        break;
      }
      case interp::Path::Verb::Close: out.back().closed = true; break;
    }
  }
  return out;
}

// One edge of the band: keeps points with side(p) >= 0.
template <typename Side, typename Cross>
std::vector<Point> clip_edge(const std::vector<Point>& in, Side side, Cross cross) {
  std::vector<Point> out;
  if (in.empty()) return out;
  // Starting from the last point takes in the edge that closes the polygon.
  Point prev = in.back();
  bool prev_in = side(prev) >= 0;
  for (const Point& p : in) {
    const bool p_in = side(p) >= 0;
    // cross is called only for points on opposite sides, so its division never meets a zero
    // difference.
    if (p_in != prev_in) out.push_back(cross(prev, p));
    if (p_in) out.push_back(p);
    prev = p;
    prev_in = p_in;
  }
  return out;
}

// Cuts by the four edges in turn, each working on the previous result. A part outside is replaced
// by a run along the band's edge, which keeps the outline closed and the fill inside unchanged.
std::vector<Point> clip_polygon(std::vector<Point> poly, const cos::Rect& b) {
  const auto at_x = [](Point a, Point c, double x) {
    const double t = (x - a.x) / (c.x - a.x);
    return Point{x, a.y + t * (c.y - a.y)};
  };
  const auto at_y = [](Point a, Point c, double y) {
    const double t = (y - a.y) / (c.y - a.y);
    return Point{a.x + t * (c.x - a.x), y};
  };
  poly = clip_edge(
      poly, [&](Point p) { return p.x - b.x0; }, [&](Point a, Point c) { return at_x(a, c, b.x0); });
  poly = clip_edge(
      poly, [&](Point p) { return b.x1 - p.x; }, [&](Point a, Point c) { return at_x(a, c, b.x1); });
  poly = clip_edge(
      poly, [&](Point p) { return p.y - b.y0; }, [&](Point a, Point c) { return at_y(a, c, b.y0); });
  poly = clip_edge(
      poly, [&](Point p) { return b.y1 - p.y; }, [&](Point a, Point c) { return at_y(a, c, b.y1); });
  return poly;
}

// Liang-Barsky: the part of segment a-b inside the band.
bool clip_segment(Point& a, Point& b, const cos::Rect& r) {
  // t runs from 0 at a to 1 at b. For x from -10 to 30 and a band of 0 to 20, the left edge raises
  // t0 to 0.25 and the right one lowers t1 to 0.75, leaving 0 to 20.
  double t0 = 0, t1 = 1;
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {a.x - r.x0, r.x1 - a.x, a.y - r.y0, r.y1 - a.y};
  for (int i = 0; i < 4; ++i) {
    if (p[i] == 0) {
      if (q[i] < 0) return false;
      continue;
    }
    const double t = q[i] / p[i];
    if (p[i] < 0) {
      t0 = std::max(t0, t);
    } else {
      t1 = std::min(t1, t);
    }
    if (t0 > t1) return false;
  }
  const Point start{a.x + t0 * dx, a.y + t0 * dy};
  const Point end{a.x + t1 * dx, a.y + t1 * dy};
  a = start;
  b = end;
  return true;
}

bool finite(const Point& p) { return std::isfinite(p.x) && std::isfinite(p.y); }

}  // namespace

cos::Rect guard_band(double width, double height) {
  return cos::Rect{-kGuardBand, -kGuardBand, width + kGuardBand, height + kGuardBand};
}

void append_fill_path(cairo_t* cr, const interp::Path& path, const content::Matrix& transform, double width,
                      double height) {
  const std::optional<cos::Rect> box = path.bounds();
  if (!box) return;
  const cos::Rect band = guard_band(width, height);
  const cos::Rect device = transform.transform_rect(*box);
  const bool finite_box =
      std::isfinite(device.x0) && std::isfinite(device.y0) && std::isfinite(device.x1) && std::isfinite(device.y1);
  if (finite_box && inside(band, device)) {
    emit(cr, path, transform);
    return;
  }
  for (Polyline& line : flatten(path, transform)) {
    // One point that is not finite drops its whole subpath; the others are still drawn.
    if (!std::all_of(line.points.begin(), line.points.end(), finite)) continue;
    const std::vector<Point> clipped = clip_polygon(line.points, band);
    if (clipped.size() < 2) continue;
    detail::cairo().cairo_move_to(cr, clipped[0].x, clipped[0].y);
    for (std::size_t i = 1; i < clipped.size(); ++i) detail::cairo().cairo_line_to(cr, clipped[i].x, clipped[i].y);
    detail::cairo().cairo_close_path(cr);
  }
}

cos::Rect whole_pixels_touched(const cos::Rect& box) {
  // The slack pulls each edge inwards before rounding: 2.9995 to 5.0004 gives 3 to 5, not 2 to 6,
  // while 2.5 still goes down to 2.
  return cos::Rect{std::floor(box.x0 + kPixelEdgeSlack), std::floor(box.y0 + kPixelEdgeSlack),
                   std::ceil(box.x1 - kPixelEdgeSlack), std::ceil(box.y1 - kPixelEdgeSlack)};
}

bool append_user_path(cairo_t* cr, const interp::Path& path, const content::Matrix& transform, double width,
                      double height) {
  const std::optional<cos::Rect> box = path.bounds();
  if (!box) return true;
  const cos::Rect device = transform.transform_rect(*box);
  const bool finite_box =
      std::isfinite(device.x0) && std::isfinite(device.y0) && std::isfinite(device.x1) && std::isfinite(device.y1);
  if (!finite_box || !inside(guard_band(width, height), device)) return false;
  // Checked in device space but emitted unmapped, since cr applies its own transform; mapping here
  // too would apply it twice.
  emit(cr, path, content::Matrix::identity());
  return true;
}

void append_cut_segments(cairo_t* cr, const interp::Path& path, const content::Matrix& transform, double width,
                         double height) {
  const cos::Rect band = guard_band(width, height);
  for (const Polyline& line : flatten(path, transform)) {
    std::vector<Point> points = line.points;
    if (line.closed && !points.empty()) points.push_back(points.front());
    for (std::size_t i = 1; i < points.size(); ++i) {
      Point a = points[i - 1], b = points[i];
      if (!finite(a) || !finite(b) || !clip_segment(a, b, band)) continue;
      // A move before each line keeps the pieces apart, so cairo puts no join between them and
      // caps both ends of each.
      detail::cairo().cairo_move_to(cr, a.x, a.y);
      detail::cairo().cairo_line_to(cr, b.x, b.y);
    }
  }
}

}  // namespace vl::quenby::detail
