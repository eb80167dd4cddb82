// The flat geometry of XFA layout: points, origin at the page's top-left
// corner, y growing downward.
#pragma once

#include <cmath>

namespace vl::xfa::layout {

struct Insets {
  double top = 0;
  double right = 0;
  double bottom = 0;
  double left = 0;

  double horizontal() const { return left + right; }
  double vertical() const { return top + bottom; }
  bool operator==(const Insets&) const = default;
};

struct Rect {
  double x = 0;
  double y = 0;
  double width = 0;
  double height = 0;  // never negative, never NaN

  // Height as max(height, 0), a NaN height reading as 0.
  static Rect make(double x, double y, double width, double height) {
    return Rect{x, y, width, std::fmax(height, 0.0)};
  }
  double right() const { return x + width; }
  double bottom() const { return y + height; }
  bool operator==(const Rect&) const = default;
};

}  // namespace vl::xfa::layout
