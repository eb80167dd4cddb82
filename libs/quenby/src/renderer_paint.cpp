// Paints: solid colours, tiling patterns and shadings as cairo sources.
#include "renderer.hpp"

namespace vl::quenby::detail {

namespace {

bool set_flat(cairo_t* cr, interp::Colour colour, float opacity) {
  colour.alpha *= opacity;
  const auto q = colour.rgba8();
  if (q[3] == 0) return false;
  cairo_set_source_rgba(cr, q[0] / 255.0, q[1] / 255.0, q[2] / 255.0, q[3] / 255.0);
  return true;
}

}  // namespace

bool Renderer::set_source(const interp::Paint& paint, const cos::Rect& area, const interp::Path*& clip) {
  cairo_t* cr = cr_.get();
  clip = nullptr;
  if (const interp::TilingPattern* tiling = paint.as_tiling()) {
    if (paint.pattern_colour) return set_flat(cr, *paint.pattern_colour, paint.opacity);
    return set_tiling_source(*tiling, paint.opacity);
  }
  if (const interp::ShadingPattern* shading = paint.as_shading()) {
    if (shading->clip) clip = &*shading->clip;
    return set_shading_source(*shading, paint.opacity, area);
  }
  const auto q = paint.as_colour()->rgba8();
  if (q[3] == 0) return false;
  cairo_set_source_rgba(cr, q[0] / 255.0, q[1] / 255.0, q[2] / 255.0, q[3] / 255.0);
  return true;
}

// Patterns are painted flat until their own drawing exists: an uncoloured
// pattern in its colour, a coloured one in mid grey.
bool Renderer::set_tiling_source(const interp::TilingPattern& tiling, float opacity) {
  (void)tiling;
  return set_flat(cr_.get(), interp::Colour{0.5f, 0.5f, 0.5f, 1}, opacity);
}

bool Renderer::set_shading_source(const interp::ShadingPattern& shading, float opacity, const cos::Rect& area) {
  (void)area;
  return set_flat(cr_.get(), shading.flat_colour(), opacity);
}

}  // namespace vl::quenby::detail
