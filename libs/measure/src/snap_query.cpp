/*
 * Finds the point a cursor should snap to in collected page geometry, with the plane geometry
 * behind it. find_snap offers endpoints, midpoints and crossings to a Best, and falls back to the
 * nearest point on a path when none is in reach. Crossings are computed only among the first 256
 * segments near the cursor; intersection_limited tells whether more than that were near.
 */
#include <algorithm>
#include <cmath>
#include <numbers>

#include "measure/snap.hpp"

namespace vl::measure::snap {

namespace {

constexpr double kMaxTolerance = 10000;
constexpr std::size_t kNearbySegments = 256;
constexpr double kTieMargin = 1e-9;
constexpr double kParallel = 1e-12;
constexpr double kDegenerate = 1e-18;

double cross(Point v, Point w) { return v.x * w.y - v.y * w.x; }
Point minus(Point a, Point b) { return {a.x - b.x, a.y - b.y}; }

bool near(const Segment& s, Point p, double tolerance) { return distance(p, closest_point(s, p)) <= tolerance; }

// The best candidate so far; the first offered wins ties.
struct Best {
  Point cursor;
  double tolerance;
  std::optional<Snap> snap;

  // The negated test also rejects a NaN distance. A later candidate must be nearer by more than
  // 1e-9 to win, so a corner that is both an endpoint and a crossing stays an Endpoint, which is
  // offered first.
  void offer(Point p, SnapKind kind) {
    const double d = distance(cursor, p);
    if (!(d <= tolerance)) return;
    if (!snap || d < snap->distance - kTieMargin) snap = Snap{p, d, kind};
  }
};

}  // namespace

std::optional<Point> segment_intersection(const Segment& first, const Segment& second) {
  const Point r = minus(first.b, first.a);
  const Point s = minus(second.b, second.a);
  const double den = cross(r, s);
  if (!std::isfinite(den) || std::abs(den) < kParallel) return std::nullopt;
  const Point q = minus(second.a, first.a);
  // t and u are the positions along each segment. For (0,0)-(10,0) and (4,-5)-(4,5), den is 100, t
  // is 0.4 and u is 0.5, giving (4,0). Touching ends count, as 0 and 1 are allowed.
  const double t = cross(q, s) / den;
  const double u = cross(q, r) / den;
  if (t < 0 || t > 1 || u < 0 || u > 1) return std::nullopt;
  return Point{first.a.x + t * r.x, first.a.y + t * r.y};
}

Point closest_point(const Segment& segment, Point p) {
  const Point d = minus(segment.b, segment.a);
  const double len2 = d.x * d.x + d.y * d.y;
  if (len2 < kDegenerate) return segment.a;
  const Point ap = minus(p, segment.a);
  const double t = std::clamp((ap.x * d.x + ap.y * d.y) / len2, 0.0, 1.0);
  return {segment.a.x + t * d.x, segment.a.y + t * d.y};
}

bool SnapGeometry::intersection_limited(Point point, double tolerance) const {
  std::size_t count = 0;
  for (const Segment& s : segments) {
    if (near(s, point, tolerance) && ++count > kNearbySegments) return true;
  }
  return false;
}

Point constrain_angle(Point anchor, Point point) {
  const double dx = point.x - anchor.x;
  const double dy = point.y - anchor.y;
  const double step = std::numbers::pi / 4;
  // Rounds to a multiple of 45 degrees and keeps the length: seen from (0,0), the point (3,4) lies
  // at about 53 degrees and becomes about (3.54, 3.54).
  const double angle = std::round(std::atan2(dy, dx) / step) * step;
  const double length = std::hypot(dx, dy);
  return {anchor.x + length * std::cos(angle), anchor.y + length * std::sin(angle)};
}

base::Result<std::optional<Snap>, Error> find_snap(const SnapGeometry& geometry, Point cursor, double tolerance,
                                                   const SnapOptions& options) {
  const Point one[] = {cursor};
  VL_CHECK(check_geometry(one));
  if (!std::isfinite(tolerance) || tolerance < 0 || tolerance > kMaxTolerance) {
    return base::err(Error::message("snap tolerance must be between 0 and 10000 user units"));
  }
  Best best{cursor, tolerance, std::nullopt};
  if (options.endpoints) {
    for (const Point& p : geometry.endpoints) best.offer(p, SnapKind::Endpoint);
  }
  if (options.midpoints) {
    for (const Point& p : geometry.midpoints) best.offer(p, SnapKind::Midpoint);
  }
  if (options.intersections) {
    std::vector<const Segment*> nearby;
    for (const Segment& s : geometry.segments) {
      if (nearby.size() == kNearbySegments) break;
      if (near(s, cursor, tolerance)) nearby.push_back(&s);
    }
    for (std::size_t i = 0; i < nearby.size(); ++i) {
      for (std::size_t j = i + 1; j < nearby.size(); ++j) {
        if (const std::optional<Point> x = segment_intersection(*nearby[i], *nearby[j])) {
          best.offer(*x, SnapKind::Intersection);
        }
      }
    }
  }
  // A path point is at least as near as either end of its segment and would beat it, so paths are
  // tried only when nothing else was found.
  if (options.paths && !best.snap) {
    for (const Segment& s : geometry.segments) best.offer(closest_point(s, cursor), SnapKind::Path);
  }
  return best.snap;
}

}  // namespace vl::measure::snap
