// Glyph outlines as polylines: curves flattened into straight segments so
// that callers fill or stroke them as ordinary paths. Coordinates are in em
// (font units / units per em), y grows upwards, the baseline is y = 0.
#pragma once

#include <cstdint>
#include <vector>

#include "base/result.hpp"
#include "cos/point.hpp"
#include "fonts/parsed_font.hpp"
#include "fonts/script_faces.hpp"

namespace vl::fonts::script {

using cos::Point;

// At least three points.
using Contour = std::vector<Point>;

enum class OutlineError {
  NoFont,      // no face to draw with in this build
  NoGlyph,     // the face has no usable glyph
  TooComplex,  // more points or contours than an outline may have
};

struct GlyphOutline {
  std::vector<Contour> contours;
  double advance = 0;
  // Corners of the bounding box of the points.
  Point min;
  Point max;
};

// The outline of the face's glyph for ch; NoGlyph when the face cannot be
// parsed, lacks the character, or its advance is not within (0, 2] em. A
// glyph without an outline (a space) has no contours and the box (0, 0,
// advance, 0).
base::Result<GlyphOutline, OutlineError> glyph_outline(const Face& face, char32_t ch);

// The outline of a glyph by id, with the advance (em) the caller measured.
base::Result<GlyphOutline, OutlineError> glyph_outline_by_id(const ParsedFont& font, std::uint32_t glyph,
                                                             double advance);

}  // namespace vl::fonts::script
