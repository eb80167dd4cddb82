// Pixels a renderer may write itself instead of through cairo: the surface
// cairo draws on now (the page, or the innermost group), when it is 32-bit
// premultiplied ARGB and user space is its pixel grid moved by whole
// pixels. Small glyph masks are blended there directly where the clip
// lets every pixel of them through whole: a cairo_mask call per glyph
// costs more than the blend and takes process-wide locks and pools that
// render threads contend for.
#pragma once

#include <cstdint>
#include <optional>

#include "cairo_handles.hpp"

namespace vl::quenby::detail {

struct PixelTarget {
  cairo_surface_t* surface = nullptr;
  unsigned char* data = nullptr;
  int stride = 0;
  int width = 0;
  int height = 0;
  // User space to the target's pixels.
  int dx = 0;
  int dy = 0;
};

// cr's target as pixels, or none when cairo must draw.
std::optional<PixelTarget> pixel_target(cairo_t* cr);

// Whether user space is the target's pixel grid as pixel_target found it:
// a stroke sets cr's matrix for the time it draws.
bool user_space_is_device(cairo_t* cr);

}  // namespace vl::quenby::detail
