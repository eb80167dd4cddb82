// A Letter page (612 x 792) under /Rotate rotation, shown at half size with
// its top-left corner at (100, 50), for tests of the on-page tools.
#pragma once

#include <cstdint>

#include "desktop/canvas/canvas_frame.hpp"
#include "render/inspect/page_geometry.hpp"

namespace vl::desktop::test {

struct Placed {
  render::inspect::PageGeometry geometry;
  canvas::PagePlacement placement;
};

inline Placed letter(std::uint16_t rotation) {
  const bool turned = rotation == 90 || rotation == 270;
  const float w = turned ? 792 : 612, h = turned ? 612 : 792;
  return {render::inspect::PageGeometry{"1", {0, 0, 612, 792}, w, h, rotation},
          canvas::PagePlacement{{100, 50, 100 + w / 2, 50 + h / 2}, {w, h}, 0}};
}

}  // namespace vl::desktop::test
