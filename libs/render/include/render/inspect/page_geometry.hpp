// One page of an opened document: its label, visible box, display size and
// rotation, with the arithmetic between PDF page space and the page as
// displayed (rotated, origin top-left, points at scale 1). A plain value.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "render/inspect/rect.hpp"

namespace vl::render::inspect {

struct PageGeometry {
  // The page label, or the page number counted from 1.
  std::string label;
  // Crop box intersected with the media box, in user space.
  Rect page_box;
  // Display size in points: visible box times user unit, exchanged for
  // rotations 90 and 270.
  float width = 0;
  float height = 0;
  // 0, 90, 180 or 270.
  std::uint16_t rotation = 0;

  // Page point (x, y) to display point (u, v). Callers multiply by their
  // zoom or resolution.
  std::pair<double, double> page_to_pixel(double x, double y) const;
  // Display point (u, v) to page point (x, y); the inverse.
  std::pair<double, double> pixel_to_page(double u, double v) const;
  // A display rectangle to the page-space corners (left, top), (right, top),
  // (left, bottom), (right, bottom) as x, y pairs: the order of highlight
  // and redaction quadrilaterals.
  std::array<double, 8> pixel_rect_to_page(double left, double top, double right, double bottom) const;
  // Where a destination's point lies on the displayed page, as fractions
  // 0..1 of its width and height, with the view's own extra rotation; a
  // coordinate the destination leaves out stays absent.
  std::pair<std::optional<double>, std::optional<double>> fraction_of_page(std::optional<double> x,
                                                                           std::optional<double> y,
                                                                           std::uint16_t extra_rotation) const;

  bool operator==(const PageGeometry&) const = default;
};

}  // namespace vl::render::inspect
