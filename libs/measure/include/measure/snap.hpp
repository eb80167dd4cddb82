// Snap targets: the painted vector geometry of one page (lines, rectangle
// edges, flattened curves, also inside forms) collected into bounded lists,
// and the query that picks the target nearest a cursor. Page space
// throughout: the content is walked from the identity matrix.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "base/result.hpp"
#include "cos/document.hpp"
#include "measure/error.hpp"
#include "measure/records.hpp"

namespace vl::measure::snap {

struct Segment {
  Point a;
  Point b;
  bool operator==(const Segment&) const = default;
};

// A plain value, immutable once collected.
struct SnapGeometry {
  std::vector<Segment> segments;  // drawing order
  std::vector<Point> endpoints;
  std::vector<Point> midpoints;
  std::uint64_t unreadable = 0;  // content streams that could not be decoded
  bool truncated = false;        // a limit stopped or skipped part of it

  // More than kNearbySegments segments lie within tolerance of point, so
  // the intersection search sees only the first of them.
  bool intersection_limited(Point point, double tolerance) const;
};

struct SnapOptions {
  bool endpoints = true;
  bool midpoints = true;
  bool intersections = true;
  bool paths = true;
};

enum class SnapKind : std::uint8_t { Endpoint, Midpoint, Intersection, Path };

struct Snap {
  Point point;
  double distance = 0;
  SnapKind kind = SnapKind::Endpoint;
  bool operator==(const Snap&) const = default;
};

// "measurement page does not exist" past the last page; otherwise never
// fails: undecodable streams are counted and limits set truncated.
base::Result<SnapGeometry, Error> collect_page_geometry(const cos::Document& document, std::uint64_t page);

// The best target within tolerance (0..10000 user units), or none.
base::Result<std::optional<Snap>, Error> find_snap(const SnapGeometry& geometry, Point cursor, double tolerance,
                                                   const SnapOptions& options);

// point turned about anchor to the nearest multiple of 45 degrees.
Point constrain_angle(Point anchor, Point point);

// Where the segments cross, ends included; none for parallel, collinear or
// degenerate ones.
std::optional<Point> segment_intersection(const Segment& first, const Segment& second);

// The point of the segment nearest p.
Point closest_point(const Segment& segment, Point p);

}  // namespace vl::measure::snap
