/*
 * Converts points between page space, where y grows upward, and displayed pixels, where y grows
 * downward. Each conversion passes through fractions of the page or display measured from its top
 * left, and the quarter turn is applied to those fractions. The two directions use inverse turns,
 * so a change to one needs the matching change in the other.
 */
#include "render/inspect/page_geometry.hpp"

#include <algorithm>
#include <cmath>
#include <tuple>

namespace vl::render::inspect {

namespace {

constexpr double kFloor = 0.001;  // degenerate boxes and displays

}  // namespace

std::pair<double, double> PageGeometry::page_to_pixel(double x, double y) const {
  const double w = std::max<double>(page_box.x1 - page_box.x0, kFloor);
  const double h = std::max<double>(page_box.y1 - page_box.y0, kFloor);
  double a = (x - page_box.x0) / w;
  double b = (page_box.y1 - y) / h;
  switch (rotation) {
    // The unrotated top left (0, 0) goes to (1, 0), the top right. The pair is built before tie
    // assigns, so the old a is still there to read.
    case 90: std::tie(a, b) = std::pair(1 - b, a); break;
    case 180: std::tie(a, b) = std::pair(1 - a, 1 - b); break;
    case 270: std::tie(a, b) = std::pair(b, 1 - a); break;
    default: break;
  }
  return {a * width, b * height};
}

std::pair<double, double> PageGeometry::pixel_to_page(double u, double v) const {
  double a = u / std::max<double>(width, kFloor);
  double b = v / std::max<double>(height, kFloor);
  switch (rotation) {
    case 90: std::tie(a, b) = std::pair(b, 1 - a); break;
    case 180: std::tie(a, b) = std::pair(1 - a, 1 - b); break;
    case 270: std::tie(a, b) = std::pair(1 - b, a); break;
    default: break;
  }
  return {page_box.x0 + a * (page_box.x1 - page_box.x0), page_box.y1 - b * (page_box.y1 - page_box.y0)};
}

// Corners come back in the order top left, top right, bottom left, bottom right as seen on the
// display, whatever the rotation.
std::array<double, 8> PageGeometry::pixel_rect_to_page(double left, double top, double right, double bottom) const {
  const auto [x0, y0] = pixel_to_page(left, top);
  const auto [x1, y1] = pixel_to_page(right, top);
  const auto [x2, y2] = pixel_to_page(left, bottom);
  const auto [x3, y3] = pixel_to_page(right, bottom);
  return {x0, y0, x1, y1, x2, y2, x3, y3};
}

// Each coordinate may be missing on its own. A quarter turn swaps the axes: at 90 degrees with
// only y given, only the first result is set.
std::pair<std::optional<double>, std::optional<double>> PageGeometry::fraction_of_page(
    std::optional<double> x, std::optional<double> y, std::uint16_t extra_rotation) const {
  const auto fraction = [](std::optional<double> value) -> std::optional<double> {
    if (!value || !std::isfinite(*value)) return std::nullopt;
    return std::clamp(*value, 0.0, 1.0);
  };
  const auto flip = [](std::optional<double> value) -> std::optional<double> {
    if (!value) return std::nullopt;
    return 1 - *value;
  };
  const std::optional<double> fu = fraction(
      x ? std::optional((*x - page_box.x0) / std::max<double>(page_box.x1 - page_box.x0, kFloor)) : std::nullopt);
  const std::optional<double> fv = fraction(
      y ? std::optional((page_box.y1 - *y) / std::max<double>(page_box.y1 - page_box.y0, kFloor)) : std::nullopt);
  // The turns add up: 270 with an extra 180 is 450, handled as 90.
  switch ((rotation + extra_rotation) % 360) {
    case 90: return {flip(fv), fu};
    case 180: return {flip(fu), flip(fv)};
    case 270: return {fv, flip(fu)};
    default: return {fu, fv};
  }
}

}  // namespace vl::render::inspect
