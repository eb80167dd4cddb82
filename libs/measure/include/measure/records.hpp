// The values a measurement is made of: its kind, the scale that turns page
// points into real units, and the reading computed from a point list. Pure
// computation on values; nothing here touches a document.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.hpp"
#include "cos/point.hpp"
#include "measure/error.hpp"

namespace vl::measure {

// Page space (default user space, y up) unless a caller converts.
using Point = cos::Point;

double distance(Point a, Point b);

enum class Kind : std::uint8_t { Distance = 0, Perimeter = 1, Area = 2 };

// "distance", "perimeter", "area".
std::string_view kind_name(Kind kind);
// The annotation intent: "LineDimension", "PolyLineDimension",
// "PolygonDimension".
std::string_view kind_intent(Kind kind);

// Real units per page point along x, and along y already expressed in the
// x unit; factors from x units to distance and area units.
struct Scale {
  double x = 1;
  double y = 1;
  std::string unit;
  double distance_factor = 1;
  double area_factor = 1;
  std::string area_unit;
  std::uint8_t precision = 2;
  std::string ratio;

  base::Status<Error> validate() const;
  // unit, unit^2 and the ratio "1 pt = {u} {unit}", then validated.
  static base::Result<Scale, Error> per_point(double units_per_point, std::string unit, std::uint8_t precision);
  // The scale under which a to b reads real_distance.
  static base::Result<Scale, Error> calibrate(Point a, Point b, double real_distance, std::string unit,
                                              std::uint8_t precision);

  bool operator==(const Scale&) const = default;
};

struct Reading {
  Kind kind = Kind::Distance;
  double value = 0;  // area for an area, length otherwise
  std::string unit;
  std::string label;  // value with the scale's precision, a space, the unit
  double delta_x = 0;
  double delta_y = 0;
  double angle = 0;   // degrees, -180..180, counter-clockwise
  double length = 0;  // the open path, in distance units
  double area = 0;    // the closed polygon, in area units

  bool operator==(const Reading&) const = default;
};

// One measurement annotation read back from a document.
struct Measurement {
  std::uint64_t page = 0;   // 0-based
  std::uint64_t index = 0;  // 0-based position in the page's Annots
  std::string id;
  std::string author;
  std::string label;
  std::vector<Point> points;
  Scale scale;
  Reading reading;

  bool operator==(const Measurement&) const = default;
};

struct Unsupported {
  std::uint64_t page = 0;
  std::uint64_t index = 0;
  std::string reason;
  bool operator==(const Unsupported&) const = default;
};

struct MeasurementList {
  std::vector<Measurement> measurements;
  std::vector<Unsupported> unsupported;
  bool truncated = false;
};

// At most kMaxVertices points, each coordinate finite and within 1e9.
base::Status<Error> check_geometry(std::span<const Point> points);
// Without an explicit closing vertex (four points or more only).
std::vector<Point> drop_closing_vertex(std::span<const Point> points);
// The rules a saved measurement must satisfy.
base::Status<Error> validate_shape(Kind kind, std::span<const Point> points);
// The live reading: incomplete paths read too.
base::Result<Reading, Error> compute_reading(Kind kind, std::span<const Point> points, const Scale& scale);

// The shortest decimal that reads back as the same value, never with an
// exponent ("0.013888888888888888", "2").
std::string shortest_decimal(double value);

}  // namespace vl::measure
