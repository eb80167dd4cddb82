/*
 * Decides whether the surface cairo draws on now can be written as plain memory, and describes it
 * if so. Format, matrix and device offset must all fit; otherwise the caller gets nothing and
 * draws through cairo.
 */
#include "pixel_target.hpp"

#include <cmath>

namespace vl::quenby::detail {

bool user_space_is_device(cairo_t* cr) {
  cairo_matrix_t m;
  detail::cairo().cairo_get_matrix(cr, &m);
  return m.xx == 1 && m.yx == 0 && m.xy == 0 && m.yy == 1 && m.x0 == 0 && m.y0 == 0;
}

std::optional<PixelTarget> pixel_target(cairo_t* cr) {
  const Cairo& c = detail::cairo();
  cairo_surface_t* surface = c.cairo_get_group_target(cr);
  if (c.cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE ||
      c.cairo_image_surface_get_format(surface) != CAIRO_FORMAT_ARGB32 || !user_space_is_device(cr)) {
    return std::nullopt;
  }
  double offset_x = 0;
  double offset_y = 0;
  c.cairo_surface_get_device_offset(surface, &offset_x, &offset_y);
  // A NaN offset differs from its own floor and is refused here too; the bound keeps the casts to
  // int below in range.
  if (offset_x != std::floor(offset_x) || offset_y != std::floor(offset_y) || std::abs(offset_x) > 1e7 ||
      std::abs(offset_y) > 1e7) {
    return std::nullopt;
  }
  PixelTarget t;
  t.surface = surface;
  t.data = c.cairo_image_surface_get_data(surface);
  t.stride = c.cairo_image_surface_get_stride(surface);
  // cairo gives no data for a surface that is already finished.
  if (!t.data) return std::nullopt;
  t.dx = static_cast<int>(offset_x);
  t.dy = static_cast<int>(offset_y);
  t.width = c.cairo_image_surface_get_width(surface);
  t.height = c.cairo_image_surface_get_height(surface);
  return t;
}

}  // namespace vl::quenby::detail
