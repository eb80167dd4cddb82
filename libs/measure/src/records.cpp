/*
 * Checks measurement values and computes readings from them. check_geometry bounds the points and
 * Scale::validate bounds the factors; compute_reading runs both before any arithmetic, so its sums
 * and products stay finite. validate_shape adds the rules for each kind on top of check_geometry.
 * The two scale factories end in validate, calibrate by way of per_point, so they return a usable
 * scale or an error.
 */
#include "measure/records.hpp"

#include <charconv>
#include <cmath>

#include "base/utf8.hpp"
#include "measure/limits.hpp"
#include "measure/snap.hpp"

namespace vl::measure {

namespace {

constexpr double kDegreesPerRadian = 57.29577951308232;

base::Status<Error> fail(const char* text) { return base::err(Error::message(text)); }

bool factor_in_range(double f) { return std::isfinite(f) && f >= kMinFactor && f <= kMaxFactor; }

bool is_control(char32_t c) { return c <= 31 || (c >= 127 && c <= 159); }

bool has_control(std::string_view text) {
  for (char32_t c : base::utf8::decode(text)) {
    if (is_control(c)) return true;
  }
  return false;
}

bool valid_unit(std::string_view unit) {
  // Trimming serves only the test for blank text; the limit counts the decoded characters of the
  // untrimmed unit, not its bytes.
  return !base::utf8::trim(unit).empty() && base::utf8::decode(unit).size() <= kMaxUnitChars && !has_control(unit);
}

// Fixed notation with exactly `decimals` digits, correctly rounded.
std::string fixed(double value, int decimals) {
  // The largest double has 309 digits before the point, so the buffer cannot run out at the few
  // decimals used here.
  char buf[1200];
  const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals);
  return std::string(buf, r.ptr);
}

double cross(Point a, Point b) { return a.x * b.y - a.y * b.x; }

}  // namespace

double distance(Point a, Point b) { return std::hypot(b.x - a.x, b.y - a.y); }

std::string_view kind_name(Kind kind) {
  switch (kind) {
    case Kind::Perimeter: return "perimeter";
    case Kind::Area: return "area";
    case Kind::Distance: break;
  }
  return "distance";
}

std::string_view kind_intent(Kind kind) {
  switch (kind) {
    case Kind::Perimeter: return "PolyLineDimension";
    case Kind::Area: return "PolygonDimension";
    case Kind::Distance: break;
  }
  return "LineDimension";
}

std::string shortest_decimal(double value) {
  // Very small values need the most room, as their leading zeros are written out, but even they
  // stay well under 400 characters.
  char buf[1200];
  const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
  return std::string(buf, r.ptr);
}

base::Status<Error> check_geometry(std::span<const Point> points) {
  // The count is tested before any point, so an oversized list is never walked. An empty list
  // passes.
  bool ok = points.size() <= kMaxVertices;
  for (const Point& p : points) {
    if (!ok) break;
    ok = std::isfinite(p.x) && std::isfinite(p.y) && std::abs(p.x) <= kMaxCoordinate && std::abs(p.y) <= kMaxCoordinate;
  }
  if (ok) return base::ok_status<Error>();
  return fail("measurement geometry must be finite, within 1e9 user units, and have at most 2048 vertices");
}

std::vector<Point> drop_closing_vertex(std::span<const Point> points) {
  std::size_t n = points.size();
  // A, B, C, A becomes A, B, C. With three points nothing is dropped, as two would be too few for
  // an area.
  if (n >= 4 && distance(points.front(), points.back()) < kMinVertexDistance) --n;
  return std::vector<Point>(points.begin(), points.begin() + static_cast<std::ptrdiff_t>(n));
}

base::Status<Error> validate_shape(Kind kind, std::span<const Point> input) {
  // Also caps the vertex count, which keeps the pairwise edge test below bounded.
  VL_CHECK(check_geometry(input));
  const std::vector<Point> points =
      kind == Kind::Area ? drop_closing_vertex(input) : std::vector<Point>(input.begin(), input.end());
  const std::size_t n = points.size();
  switch (kind) {
    case Kind::Distance:
      if (n != 2) return fail("distance needs exactly two points");
      break;
    case Kind::Perimeter:
      if (n < 2) return fail("perimeter needs at least two points");
      break;
    case Kind::Area:
      if (n < 3) return fail("area needs at least three points");
      break;
  }
  for (std::size_t i = 0; i + 1 < n; ++i) {
    if (distance(points[i], points[i + 1]) < kMinVertexDistance) {
      return fail("adjacent measurement vertices must be distinct");
    }
  }
  if (kind != Kind::Area) return base::ok_status<Error>();
  for (std::size_t i = 0; i < n; ++i) {
    const snap::Segment ei{points[i], points[(i + 1) % n]};
    // Edge i runs from vertex i to the next, wrapping round at the end. Neighbouring edges share a
    // vertex, which segment_intersection would report as a crossing, so j starts two further on.
    // For four vertices only the pairs 0-2 and 1-3 are tested: (0,0), (2,2), (2,0), (0,2) fails
    // because edges 0 and 2 meet at (1,1).
    for (std::size_t j = i + 2; j < n; ++j) {
      if (i == 0 && j == n - 1) continue;  // they share the first vertex
      if (snap::segment_intersection(ei, {points[j], points[(j + 1) % n]})) {
        return fail("area boundary must not intersect itself");
      }
    }
  }
  return base::ok_status<Error>();
}

base::Result<Reading, Error> compute_reading(Kind kind, std::span<const Point> points, const Scale& scale) {
  VL_CHECK(check_geometry(points));
  VL_CHECK(scale.validate());
  Reading r;
  r.kind = kind;
  for (std::size_t i = 0; i + 1 < points.size(); ++i) {
    // Each axis is scaled before the length is taken, because the factors may differ. With x = 2
    // and y = 1, a step of (3, 8) becomes (6, 8) and adds 10.
    r.length += std::hypot((points[i + 1].x - points[i].x) * scale.x, (points[i + 1].y - points[i].y) * scale.y);
  }
  r.length *= scale.distance_factor;
  const std::size_t n = points.size();
  if (n >= 3) {
    // The shoelace sum is taken relative to the first vertex, so a small polygon far from the
    // origin does not lose its area to rounding between huge products.
    const Point o = points.front();
    double twice = 0;
    for (std::size_t i = 0; i < n; ++i) {
      const Point a{points[i].x - o.x, points[i].y - o.y};
      const Point b{points[(i + 1) % n].x - o.x, points[(i + 1) % n].y - o.y};
      twice += cross(a, b);
    }
    // The sum is negative for clockwise points, hence the absolute value. A 4 by 3 rectangle gives
    // 24, so 12 square points; with both axes at 0.5 and an area factor of 1 it reads 3.
    r.area = std::abs(twice / 2) * scale.x * scale.y * scale.area_factor;
  }
  if (n > 0) {
    // Measured from first to last point in x units, without the distance factor. The angle below
    // uses these scaled values, so it follows the real proportions when the axes differ.
    r.delta_x = (points.back().x - points.front().x) * scale.x;
    r.delta_y = (points.back().y - points.front().y) * scale.y;
  }
  r.angle = (r.delta_x == 0 && r.delta_y == 0) ? 0 : std::atan2(r.delta_y, r.delta_x) * kDegreesPerRadian;
  const bool area = kind == Kind::Area;
  r.value = area ? r.area : r.length;
  r.unit = area ? scale.area_unit : scale.unit;
  // Rounding affects only the label; value keeps its full precision.
  r.label = fixed(r.value, scale.precision) + " " + r.unit;
  return r;
}

base::Status<Error> Scale::validate() const {
  // The lower bound also rules out zero and negative factors, so no scale can flatten or mirror a
  // measurement.
  for (double f : {x, y, distance_factor, area_factor}) {
    if (!factor_in_range(f)) return fail("scale factors must be finite and between 1e-12 and 1e12");
  }
  if (precision > kMaxPrecision) return fail("precision must be between 0 and 6 decimal places");
  if (!valid_unit(unit) || !valid_unit(area_unit)) return fail("unit labels must be 1 to 24 printable characters");
  // Unlike the units, the ratio may be empty.
  if (ratio.size() > kMaxRatioBytes || has_control(ratio)) return fail("invalid scale ratio");
  return base::ok_status<Error>();
}

base::Result<Scale, Error> Scale::per_point(double units_per_point, std::string unit, std::uint8_t precision) {
  Scale s;
  s.x = s.y = units_per_point;
  // The ratio and area unit are made while unit still holds its text, as it is moved away
  // afterwards. For 0.5 and "in" they are "1 pt = 0.5 in" and "in^2". The suffix counts towards
  // the limit of 24, so the unit itself can have at most 22 characters.
  s.ratio = "1 pt = " + shortest_decimal(units_per_point) + " " + unit;
  s.area_unit = unit + "^2";
  s.unit = std::move(unit);
  s.precision = precision;
  VL_CHECK(s.validate());
  return s;
}

base::Result<Scale, Error> Scale::calibrate(Point a, Point b, double real_distance, std::string unit,
                                            std::uint8_t precision) {
  const Point corners[] = {a, b};
  VL_CHECK(check_geometry(corners));
  if (!std::isfinite(real_distance) || real_distance <= 0) {
    return base::err(Error::message("calibration distance must be finite and positive"));
  }
  const double d = distance(a, b);
  // Keeps the division below away from zero.
  if (d < kMinVertexDistance) return base::err(Error::message("calibration needs two distinct points"));
  // Two points 144 apart that stand for 2 units give 2 / 144, about 0.0139 units per point. A
  // quotient outside the factor range fails in per_point.
  return per_point(real_distance / d, std::move(unit), precision);
}

}  // namespace vl::measure
