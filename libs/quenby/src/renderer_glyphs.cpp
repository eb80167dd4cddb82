// Glyphs: outlines from the shared cache, filled or stroked; Type3 glyph
// programs run into this renderer.
#include <cmath>

#include "renderer.hpp"

namespace vl::quenby::detail {

std::shared_ptr<const interp::Path> Renderer::glyph_outline(const interp::Glyph& glyph) {
  const OutlineCache::Key key{glyph.font_id, glyph.glyph_id};
  if (std::shared_ptr<const interp::Path> kept = outlines_->find(key)) return kept;
  std::shared_ptr<const interp::Path> outline = glyph.outline();
  outlines_->insert(key, outline);
  return outline;
}

void Renderer::do_draw_glyph(const interp::Glyph& glyph, const content::Matrix& transform,
                             const content::Matrix& glyph_transform, const interp::Paint& paint,
                             const interp::GlyphMode& mode) {
  if (mode.kind == interp::GlyphMode::Kind::Invisible) return;
  if (glyph.kind == interp::Glyph::Kind::Type3) {
    const bool filling = mode.kind == interp::GlyphMode::Kind::Fill;
    const bool was = inside_type3_;
    if (filling) inside_type3_ = true;
    // Filled glyphs start on a whole pixel, as outline glyphs do: bitmap
    // glyphs then keep their strokes sharp and a line its baseline.
    content::Matrix placed = transform;
    if (filling) {
      const auto [x, y] = glyph_transform.multiply(transform).apply(0, 0);
      if (std::isfinite(x) && std::isfinite(y)) {
        placed = transform.multiply(content::Matrix::translate(std::round(x) - x, std::round(y) - y));
      }
    }
    glyph.run(*this, placed, glyph_transform);
    inside_type3_ = was;
    return;
  }
  const std::shared_ptr<const interp::Path> outline = glyph_outline(glyph);
  if (outline->empty()) return;
  if (mode.kind == interp::GlyphMode::Kind::Fill) {
    const content::Matrix m = glyph_transform.multiply(transform);
    if (const auto placement = GlyphMasks::place(m)) {
      if (placement->x < -1000 || placement->y < -1000 || placement->x > width_ + 1000 ||
          placement->y > height_ + 1000) {
        return;
      }
      // Held by value: a pattern paint draws its cell inside composite,
      // and the glyphs there may empty the shared mask cache.
      const std::shared_ptr<const GlyphMask> mask =
          glyph_masks_->mask(glyph.font_id, glyph.glyph_id, m, placement->phase, *outline);
      if (!mask->surface) return;
      cairo_t* cr = cr_.get();
      const double x = placement->x + mask->x;
      const double y = placement->y + mask->y;
      const cos::Rect area{x, y, x + detail::cairo().cairo_image_surface_get_width(mask->surface.get()),
                           y + detail::cairo().cairo_image_surface_get_height(mask->surface.get())};
      composite(paint, area, [&] { mask->stamp(cr, x, y); });
      return;
    }
    fill(*outline, m, paint, interp::FillRule::NonZero);
  } else {
    stroke(outline->transformed(glyph_transform), transform, paint, mode.stroke, true);
  }
}

}  // namespace vl::quenby::detail
