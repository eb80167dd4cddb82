/*
 * Turns one glyph of a face into flattened contours in em, with its advance and bounding box.
 * glyph_outline finds the glyph for a character and checks its advance, then leaves the drawing to
 * glyph_outline_by_id, which takes the advance as given.
 */
#include "fonts/outline.hpp"

#include <algorithm>
#include <cmath>

#include "outline_pen.hpp"

namespace vl::fonts::script {

namespace {

// A face reporting 0 units per em is scaled by 1 instead of dividing by zero.
double em_scale(const ParsedFont& font) { return 1.0 / std::max<double>(font.units_per_em(), 1); }

}  // namespace

base::Result<GlyphOutline, OutlineError> glyph_outline(const Face& face, char32_t ch) {
  auto font = ParsedFont::parse(face.data(), face.index());
  if (!font) return base::err(OutlineError::NoGlyph);
  const auto glyph = font->glyph_index(ch);
  if (!glyph) return base::err(OutlineError::NoGlyph);
  const double advance = font->advance(*glyph).value_or(0) * em_scale(*font);
  // A glyph without a usable width is treated as absent, even if it has an outline.
  if (!std::isfinite(advance) || advance <= 0 || advance > kMaxGlyphAdvanceEm) return base::err(OutlineError::NoGlyph);
  if (!font->has_outline(*glyph)) {
    // A space: drawn as nothing over its advance.
    GlyphOutline blank;
    blank.advance = advance;
    blank.max = {advance, 0};
    return blank;
  }
  return glyph_outline_by_id(*font, *glyph, advance);
}

base::Result<GlyphOutline, OutlineError> glyph_outline_by_id(const ParsedFont& font, std::uint32_t glyph,
                                                             double advance) {
  OutlinePen pen(em_scale(font));
  if (!font.draw(glyph, pen)) return base::err(OutlineError::NoGlyph);
  // Ends a contour the font left open, so that it is counted and returned.
  pen.finish_contour();
  if (pen.overflow() || pen.contours().size() > kGlyphContourLimit) return base::err(OutlineError::TooComplex);

  GlyphOutline out;
  out.advance = advance;
  // This box remains when no contour had enough points to be kept.
  out.max = {advance, 0};
  bool first = true;
  for (const Contour& contour : pen.contours()) {
    for (const Point& p : contour) {
      if (!std::isfinite(p.x) || !std::isfinite(p.y)) return base::err(OutlineError::NoGlyph);
      // The box starts at the first point, not at the origin: x from 0.2 to 0.6 gives a min.x of
      // 0.2, not 0.
      if (first) {
        out.min = out.max = p;
        first = false;
      }
      out.min = {std::min(out.min.x, p.x), std::min(out.min.y, p.y)};
      out.max = {std::max(out.max.x, p.x), std::max(out.max.y, p.y)};
    }
  }
  // Taken last, since this empties the pen the loop above reads.
  out.contours = pen.take_contours();
  return out;
}

}  // namespace vl::fonts::script
