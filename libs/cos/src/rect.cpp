/*
 * Builds and compares rectangles held as a low and a high corner; from_numbers sorts the corners,
 * and the comparisons count on that order.
 */
#include "cos/rect.hpp"

#include <algorithm>

namespace vl::cos {

Rect Rect::from_numbers(std::span<const double> n) {
  return Rect{std::min(n[0], n[2]), std::min(n[1], n[3]), std::max(n[0], n[2]), std::max(n[1], n[3])};
}

bool Rect::contains(const Rect& other, double tolerance) const {
  return other.x0 >= x0 - tolerance && other.y0 >= y0 - tolerance && other.x1 <= x1 + tolerance &&
         other.y1 <= y1 + tolerance;
}

bool Rect::overlaps(const Rect& other, double minimum) const {
  return std::min(x1, other.x1) > std::max(x0, other.x0) + minimum &&
         std::min(y1, other.y1) > std::max(y0, other.y0) + minimum;
}

// Rectangles that do not meet give a result whose low corner exceeds its high one.
Rect Rect::intersect(const Rect& other) const {
  return Rect{std::max(x0, other.x0), std::max(y0, other.y0), std::min(x1, other.x1), std::min(y1, other.y1)};
}

}  // namespace vl::cos
