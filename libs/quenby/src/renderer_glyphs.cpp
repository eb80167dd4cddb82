// Glyphs: outlines from the shared cache, filled or stroked; Type3 glyph
// programs run into this renderer.
#include "renderer.hpp"

namespace vl::quenby::detail {

std::shared_ptr<const interp::Path> Renderer::glyph_outline(const interp::Glyph& glyph) {
  const auto key = std::make_pair(glyph.font_id, glyph.glyph_id);
  if (const auto found = outlines_->find(key); found != outlines_->end()) return found->second;
  std::shared_ptr<const interp::Path> outline = glyph.outline();
  outlines_->emplace(key, outline);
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
    glyph.run(*this, transform, glyph_transform);
    inside_type3_ = was;
    return;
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
