// annot::Point: a point in the page's default user space (y up).
#pragma once

namespace vl::annot {

struct Point {
  double x = 0;
  double y = 0;

  bool operator==(const Point&) const = default;
};

}  // namespace vl::annot
