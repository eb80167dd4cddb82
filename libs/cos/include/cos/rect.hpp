// cos::Rect: a PDF rectangle, an axis-aligned box (page boxes, annotation
// rectangles, bounding boxes, hit tests).
#pragma once

#include <span>

namespace vl::cos {

// Left, bottom, right, top; the operations assume x0 <= x1 and y0 <= y1.
// A plain copyable value.
struct Rect {
  double x0 = 0;
  double y0 = 0;
  double x1 = 0;
  double y1 = 0;

  // The first four numbers (there must be at least four), two opposite
  // corners in any order, as a normalised rectangle.
  static Rect from_numbers(std::span<const double> numbers);

  // other lies inside this box grown by tolerance on every side.
  bool contains(const Rect& other, double tolerance) const;
  // The overlap of the two is wider and taller than minimum; boxes that
  // only share an edge do not overlap with minimum 0.
  bool overlaps(const Rect& other, double minimum) const;
  // The common part, not checked: boxes that do not overlap give an
  // inverted rectangle (x0 > x1 or y0 > y1).
  Rect intersect(const Rect& other) const;

  bool operator==(const Rect&) const = default;
};

}  // namespace vl::cos
