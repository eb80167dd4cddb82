/*
 * Lays out a line of text in the signature font as one set of polyline contours, measured in em.
 * One pen collects all the glyphs, and its x offset moves on by each advance.
 */
#include "fonts/handwriting.hpp"

#include <algorithm>

#include "base/utf8.hpp"
#include "fonts/limits.hpp"
#include "outline_pen.hpp"
#include "signature_font.hpp"

namespace vl::fonts::script {

Box Outline::bounds() const {
  // Starts from the line's own box, so text without contours, such as spaces, still has a size.
  Box box{0, descent, advance, ascent};
  for (const Contour& contour : contours) {
    for (const Point& p : contour) {
      // Comparisons with NaN are false, so NaN coordinates change nothing.
      if (p.x < box.x0) box.x0 = p.x;
      if (p.y < box.y0) box.y0 = p.y;
      if (p.x > box.x1) box.x1 = p.x;
      if (p.y > box.y1) box.y1 = p.y;
    }
  }
  return box;
}

Outline empty_outline() { return Outline{}; }

Outline outline_text(std::string_view text) {
  const std::u32string chars = base::utf8::decode(text);
  if (chars.size() > kMaxSignatureChars) return empty_outline();
  auto font = ParsedFont::parse(detail::signature_font());
  if (!font) return empty_outline();
  // With 1000 units per em the scale is 0.001, and an advance of 500 moves the pen 0.5 em. The
  // lower bound of 1 avoids division by zero.
  const double scale = 1.0 / std::max<double>(font->units_per_em(), 1);
  OutlinePen pen(scale, kSignaturePointLimit);
  for (char32_t ch : chars) {
    const auto glyph = font->glyph_index(ch);
    // A character the font lacks is skipped and takes no width.
    if (!glyph) continue;
    font->draw(*glyph, pen);
    pen.finish_contour();
    pen.set_x_offset(pen.x_offset() + font->advance(*glyph).value_or(0) * scale);
  }
  pen.finish_contour();
  // Past the point limit nothing is returned, rather than text cut off partway.
  if (pen.overflow()) return empty_outline();
  Outline out;
  out.advance = pen.x_offset();
  out.ascent = font->ascent() * scale;
  out.descent = font->descent() * scale;
  out.contours = pen.take_contours();
  return out;
}

}  // namespace vl::fonts::script
