#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "measure/records.hpp"

namespace vl::measure {
namespace {

Scale plain(std::string unit = "m", std::uint8_t precision = 2) {
  Scale s;
  s.unit = unit;
  s.area_unit = unit + "^2";
  s.precision = precision;
  return s;
}

std::string error_of(const base::Status<Error>& status) { return status.ok() ? "" : status.error().fmt(); }

TEST(Readings, ComputesLengthsAreasDeltasAndLabels) {
  struct Case {
    Kind kind;
    std::vector<Point> points;
    Scale scale;
    double value, length, area, delta_x, delta_y, angle;
    std::string label;
  };
  Scale anisotropic = plain();
  anisotropic.y = 2;
  const Scale inches = Scale::per_point(1.0 / 72, "in", 2).value();
  Scale whole = plain("in", 0);
  Scale six = plain("in", 6);
  Scale factors = plain();
  factors.distance_factor = 10;
  factors.area_factor = 100;
  const Case cases[] = {
      // Nothing yet: every figure 0.
      {Kind::Distance, {}, plain("in"), 0, 0, 0, 0, 0, 0, "0.00 in"},
      {Kind::Perimeter, {{0, 0}, {3, 0}, {3, 4}}, plain(), 7, 7, 6, 3, 4, 53.13010235415598, "7.00 m"},
      {Kind::Area, {{0, 0}, {3, 0}, {3, 4}}, plain(), 6, 7, 6, 3, 4, 53.13010235415598, "6.00 m^2"},
      // A repeated closing vertex adds the closing edge to the length only.
      {Kind::Area, {{0, 0}, {3, 0}, {3, 4}, {0, 0}}, plain(), 6, 12, 6, 0, 0, 0, "6.00 m^2"},
      // One or two points read area 0.
      {Kind::Area, {{0, 0}, {3, 4}}, plain(), 0, 5, 0, 3, 4, 53.13010235415598, "0.00 m^2"},
      {Kind::Distance, {{0, 0}, {0, 1}}, anisotropic, 2, 2, 0, 0, 2, 90, "2.00 m"},
      {Kind::Distance, {{100, 100}, {172, 100}}, inches, 1, 1, 0, 1, 0, 0, "1.00 in"},
      {Kind::Distance, {{0, 0}, {-12.4, 0}}, whole, 12.4, 12.4, 0, -12.4, 0, 180, "12 in"},
      {Kind::Distance, {{0, 0}, {0, -1.0 / 3}}, six, 1.0 / 3, 1.0 / 3, 0, 0, -1.0 / 3, -90, "0.333333 in"},
      {Kind::Area, {{0, 0}, {1, 0}, {1, 1}}, factors, 50, 20, 50, 1, 1, 45, "50.00 m^2"},
      // Ties round to even on the binary value: 0.125 is exact, 2.675 is not.
      {Kind::Distance, {{0, 0}, {0.125, 0}}, plain(), 0.125, 0.125, 0, 0.125, 0, 0, "0.12 m"},
      {Kind::Distance, {{0, 0}, {2.675, 0}}, plain(), 2.675, 2.675, 0, 2.675, 0, 0, "2.67 m"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const auto r = compute_reading(c.kind, c.points, c.scale);
    ASSERT_TRUE(r.ok()) << r.error().fmt();
    EXPECT_EQ(r->kind, c.kind);
    EXPECT_NEAR(r->value, c.value, 1e-9);
    EXPECT_NEAR(r->length, c.length, 1e-9);
    EXPECT_NEAR(r->area, c.area, 1e-9);
    EXPECT_NEAR(r->delta_x, c.delta_x, 1e-9);
    EXPECT_NEAR(r->delta_y, c.delta_y, 1e-9);
    EXPECT_NEAR(r->angle, c.angle, 1e-9);
    EXPECT_EQ(r->label, c.label);
    EXPECT_EQ(r->unit, c.kind == Kind::Area ? c.scale.area_unit : c.scale.unit);
  }
}

TEST(Readings, RefusesBadGeometryAndScales) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const std::string geometry =
      "measurement geometry must be finite, within 1e9 user units, and have at most 2048 vertices";
  Scale zero = plain();
  zero.x = 0;
  Scale tiny = plain();
  tiny.area_factor = 1e-12;
  Scale huge = plain();
  huge.y = 1e12;
  Scale over = plain();
  over.distance_factor = 1.0000001e12;
  Scale precise = plain("m", 7);
  Scale blank = plain("   ");
  Scale long_unit = plain(std::string(24, 'u'));
  long_unit.area_unit = "u";
  Scale too_long = plain(std::string(25, 'u'));
  Scale line_feed = plain("m\nm");
  Scale wide_unit = plain("\xC2\xB5m");  // two bytes, one character
  Scale ratio256 = plain();
  ratio256.ratio = std::string(256, 'r');
  Scale ratio257 = plain();
  ratio257.ratio = std::string(257, 'r');
  Scale ratio_control = plain();
  ratio_control.ratio = "1\t2";
  struct Case {
    std::vector<Point> points;
    Scale scale;
    std::string error;
  };
  const Case cases[] = {
      {{{1e9, -1e9}}, plain(), ""},
      {{{1000000000.5, 0}}, plain(), geometry},
      {{{nan, 0}}, plain(), geometry},
      {{{0, inf}}, plain(), geometry},
      {{}, zero, "scale factors must be finite and between 1e-12 and 1e12"},
      {{}, tiny, ""},
      {{}, huge, ""},
      {{}, over, "scale factors must be finite and between 1e-12 and 1e12"},
      {{}, precise, "precision must be between 0 and 6 decimal places"},
      {{}, blank, "unit labels must be 1 to 24 printable characters"},
      {{}, long_unit, ""},
      {{}, too_long, "unit labels must be 1 to 24 printable characters"},
      {{}, line_feed, "unit labels must be 1 to 24 printable characters"},
      {{}, wide_unit, ""},
      {{}, ratio256, ""},
      {{}, ratio257, "invalid scale ratio"},
      {{}, ratio_control, "invalid scale ratio"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    const auto r = compute_reading(Kind::Distance, c.points, c.scale);
    EXPECT_EQ(r.ok() ? "" : r.error().fmt(), c.error);
  }
  EXPECT_EQ(error_of(check_geometry(std::vector<Point>(2048))), "");
  EXPECT_EQ(error_of(check_geometry(std::vector<Point>(2049))), geometry);
}

TEST(Readings, ShapeRulesInTheirOrder) {
  struct Case {
    Kind kind;
    std::vector<Point> points;
    std::string error;
  };
  const Case cases[] = {
      {Kind::Distance, {{0, 0}, {1, 0}}, ""},
      {Kind::Distance, {{0, 0}, {1, 0}, {2, 0}}, "distance needs exactly two points"},
      {Kind::Perimeter, {{0, 0}}, "perimeter needs at least two points"},
      {Kind::Area, {{0, 0}, {1, 0}}, "area needs at least three points"},
      // Four points closing onto the first are three after dropping it.
      {Kind::Area, {{0, 0}, {1, 0}, {1, 0}, {0, 1}, {0, 0}}, "adjacent measurement vertices must be distinct"},
      {Kind::Area, {{0, 0}, {1, 0}, {1, 1}, {0, 0}}, ""},
      // With three points the closing vertex stays, and its edges share
      // the first vertex.
      {Kind::Area, {{0, 0}, {1, 0}, {0, 0}}, ""},
      {Kind::Perimeter, {{0, 0}, {0.0000005, 0}}, "adjacent measurement vertices must be distinct"},
      {Kind::Perimeter, {{0, 0}, {0.000001, 0}}, ""},
      {Kind::Area, {{0, 0}, {10, 10}, {10, 0}, {0, 10}}, "area boundary must not intersect itself"},
      // A vertex lying on a non-adjacent edge.
      {Kind::Area, {{0, 0}, {10, 0}, {10, 10}, {5, 0}, {0, 10}}, "area boundary must not intersect itself"},
      {Kind::Area, {{0, 0}, {10, 0}, {10, 10}, {5, 5}, {0, 10}}, ""},
      // Collinear points pass the shape rules (parallel edges never cross).
      {Kind::Area, {{0, 0}, {1, 0}, {2, 0}}, ""},
      {Kind::Distance,
       {{0, 0}, {2e9, 0}},
       "measurement geometry must be finite, within 1e9 user units, and have at most 2048 vertices"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << kind_name(c.kind) << " " << c.points.size() << " " << c.error);
    EXPECT_EQ(error_of(validate_shape(c.kind, c.points)), c.error);
  }
  const std::vector<Point> triangle = {{0, 0}, {4, 0}, {0, 3}};
  std::vector<Point> closed = triangle;
  closed.push_back(triangle.front());
  EXPECT_EQ(compute_reading(Kind::Area, closed, plain())->area, compute_reading(Kind::Area, triangle, plain())->area);
}

TEST(Scales, PerPointAndCalibration) {
  const Scale inches = Scale::per_point(1.0 / 72, "in", 2).value();
  EXPECT_EQ(inches.ratio, "1 pt = 0.013888888888888888 in");
  EXPECT_EQ(inches.area_unit, "in^2");
  EXPECT_EQ(Scale::per_point(2.0 / 72, "in", 2)->ratio, "1 pt = 0.027777777777777776 in");
  EXPECT_EQ(Scale::per_point(2, "mm", 2)->ratio, "1 pt = 2 mm");

  const Scale metres = Scale::calibrate({0, 0}, {100, 0}, 2, "m", 2).value();
  EXPECT_DOUBLE_EQ(metres.x, 0.02);
  EXPECT_DOUBLE_EQ(metres.y, 0.02);
  EXPECT_EQ(metres.ratio, "1 pt = 0.02 m");
  EXPECT_EQ(metres.area_unit, "m^2");
  EXPECT_EQ(metres.distance_factor, 1);
  EXPECT_EQ(metres.area_factor, 1);

  struct Case {
    Point a, b;
    double real;
    std::string unit;
    std::uint8_t precision;
    std::string error;
  };
  const double inf = std::numeric_limits<double>::infinity();
  const Case cases[] = {
      {{0, 0}, {0.000001, 0}, 1, "m", 2, ""},
      {{0, 0}, {0.0000005, 0}, 1, "m", 2, "calibration needs two distinct points"},
      // The distance is checked before the points.
      {{0, 0}, {0, 0}, 0, "m", 2, "calibration distance must be finite and positive"},
      {{0, 0}, {1, 0}, -1, "m", 2, "calibration distance must be finite and positive"},
      {{0, 0}, {1, 0}, inf, "m", 2, "calibration distance must be finite and positive"},
      {{0, 0}, {1, 0}, 1e13, "m", 2, "scale factors must be finite and between 1e-12 and 1e12"},
      {{0, 0}, {1, 0}, 1, "", 2, "unit labels must be 1 to 24 printable characters"},
      {{0, 0}, {1, 0}, 1, "m", 7, "precision must be between 0 and 6 decimal places"},
      {{2e9, 0},
       {1, 0},
       1,
       "m",
       2,
       "measurement geometry must be finite, within 1e9 user units, and have at most 2048 vertices"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    const auto s = Scale::calibrate(c.a, c.b, c.real, c.unit, c.precision);
    EXPECT_EQ(s.ok() ? "" : s.error().fmt(), c.error);
  }
}

TEST(Kinds, NamesAndIntents) {
  EXPECT_EQ(kind_name(Kind::Distance), "distance");
  EXPECT_EQ(kind_name(Kind::Perimeter), "perimeter");
  EXPECT_EQ(kind_name(Kind::Area), "area");
  EXPECT_EQ(kind_intent(Kind::Distance), "LineDimension");
  EXPECT_EQ(kind_intent(Kind::Perimeter), "PolyLineDimension");
  EXPECT_EQ(kind_intent(Kind::Area), "PolygonDimension");
}

}  // namespace
}  // namespace vl::measure
