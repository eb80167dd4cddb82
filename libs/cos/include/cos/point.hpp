// cos::Point: a point in a PDF coordinate space (which one is said where it
// is used), beside cos::Rect for every library that measures pages.
#pragma once

namespace vl::cos {

// A plain copyable value.
struct Point {
  double x = 0;
  double y = 0;

  bool operator==(const Point&) const = default;
};

}  // namespace vl::cos
