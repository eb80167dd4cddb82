// Glyphs: outlines from the shared cache, filled or stroked; Type3 glyph
// programs run into this renderer.
#include <cmath>

#include "pixel_math.hpp"
#include "renderer.hpp"

namespace vl::quenby::detail {

std::shared_ptr<const interp::Path> Renderer::glyph_outline(const interp::Glyph& glyph) {
  const OutlineCache::Key key{glyph.font_id, glyph.glyph_id};
  if (std::shared_ptr<const interp::Path> kept = outlines_->find(key)) return kept;
  std::shared_ptr<const interp::Path> outline = glyph.outline();
  outlines_->insert(key, outline);
  return outline;
}

const PixelTarget* Renderer::glyph_pixels() {
  if (!glyph_pixels_known_) {
    glyph_pixels_ = pixel_target(cr_.get());
    glyph_pixels_known_ = true;
  }
  return glyph_pixels_ ? &*glyph_pixels_ : nullptr;
}

bool Renderer::blend_glyph(const GlyphMask& mask, int at_x, int at_y, const interp::Paint& paint) {
  const interp::Colour* colour = paint.as_colour();
  if (!colour || mask.empty() || current_mask_ || blend_ != CAIRO_OPERATOR_OVER || band_stopped() || knocking_out() ||
      shaping()) {
    return false;
  }
  const PixelTarget* target = glyph_pixels();
  if (!target || !user_space_is_device(cr_.get())) return false;
  // Where the clip lets every pixel of the mask through, cairo draws it
  // unclipped; anywhere else it is cairo's to draw.
  if (!clip_boxes_.empty()) {
    const std::optional<cos::Rect>& clip = clip_boxes_.back();
    if (!clip || at_x < clip->x0 || at_y < clip->y0 || at_x + mask.coverage().width > clip->x1 ||
        at_y + mask.coverage().height > clip->y1) {
      return false;
    }
  }
  const auto rgba = colour->rgba8();
  if (rgba[3] == 0) return true;
  detail::cairo().cairo_surface_flush(target->surface);
  mask.blend(premultiplied_argb(rgba), at_x, at_y, *target);
  detail::cairo().cairo_surface_mark_dirty(target->surface);
  return true;
}

void Renderer::do_draw_glyph(const interp::Glyph& glyph, const content::Matrix& transform,
                             const content::Matrix& glyph_transform, const interp::Paint& paint,
                             const interp::GlyphMode& mode) {
  if (mode.kind == interp::GlyphMode::Kind::Invisible) return;
  if (glyph.kind == interp::Glyph::Kind::Type3) {
    const bool filling = mode.kind == interp::GlyphMode::Kind::Fill;
    const bool was = inside_type3_;
    if (filling) inside_type3_ = true;
    // Filled glyphs are placed as outline glyphs are: the origin on a whole
    // pixel vertically, which keeps a line its baseline, and on thirds of a
    // pixel across, so that small glyphs keep their spacing. Their upright
    // bitmaps go where glyph renderers put a bitmap font's glyphs, with the
    // origin on the corner of its pixel.
    content::Matrix placed = transform;
    const std::pair<double, double> shift_was = bitmap_shift_;
    if (filling) {
      const auto [x, y] = glyph_transform.multiply(transform).apply(0, 0);
      if (std::isfinite(x) && std::isfinite(y)) {
        const auto [to_x, to_y] = glyph_origin(x, y);
        placed = transform.multiply(content::Matrix::translate(to_x - x, to_y - y));
        bitmap_shift_ = {std::floor(x) - to_x, std::floor(y) - to_y};
      }
    }
    glyph.run(*this, placed, glyph_transform);
    bitmap_shift_ = shift_was;
    inside_type3_ = was;
    return;
  }
  if (mode.kind == interp::GlyphMode::Kind::Fill) {
    const content::Matrix m = glyph_transform.multiply(transform);
    if (const auto placement = GlyphMasks::place(m)) {
      if (placement->x < -1000 || placement->y < -1000 || placement->x > width_ + 1000 ||
          placement->y > height_ + 1000) {
        return;
      }
      // Held by value: a pattern paint draws its cell inside composite,
      // and the glyphs there may empty the shared mask cache. The outline
      // is only wanted for a mask not made yet.
      std::shared_ptr<const GlyphMask> mask = glyph_masks_->find(glyph, m, placement->phase);
      if (!mask) mask = glyph_masks_->make(glyph, m, placement->phase, *glyph_outline(glyph));
      if (mask) {
        if (mask->empty()) return;
        cairo_t* cr = cr_.get();
        const GlyphCoverage& rows = mask->coverage();
        const int at_x = placement->x + rows.x;
        const int at_y = placement->y + rows.y;
        if (blend_glyph(*mask, at_x, at_y, paint)) return;
        const double x = at_x;
        const double y = at_y;
        const cos::Rect area{x, y, x + rows.width, y + rows.height};
        composite(paint, area, [&] { mask->stamp(cr, x, y); });
        return;
      }
    }
  }
  const std::shared_ptr<const interp::Path> outline = glyph_outline(glyph);
  if (outline->empty()) return;
  if (mode.kind == interp::GlyphMode::Kind::Fill) {
    fill(*outline, glyph_transform.multiply(transform), paint, interp::FillRule::NonZero);
  } else {
    stroke(outline->transformed(glyph_transform), transform, paint, mode.stroke, true);
  }
}

}  // namespace vl::quenby::detail
