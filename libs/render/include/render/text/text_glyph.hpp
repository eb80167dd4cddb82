// One glyph of a page's extracted text, in page space: points, origin at the
// top-left of the displayed (rotated) page, x to the right, y downward.
#pragma once

#include <array>
#include <string>

#include "render/rect.hpp"

namespace vl::render::text {

// The single-precision twin of cos::Point, for the same reasons as
// render::Rect.
struct Point {
  float x = 0;
  float y = 0;

  bool operator==(const Point&) const = default;
};

// Axis-aligned boxes in page space.
using Rect = render::Rect;

struct TextGlyph {
  // One character or several (ligatures); never empty, never only control
  // characters.
  std::string text;
  // Finite, at most 10000 points wide and tall.
  Rect bbox;
  // Corners of the nominal glyph box: the first and fourth on the edge where
  // the glyph starts in its writing direction, the second and third where it
  // ends.
  std::array<Point, 4> quad{};
  // Unit vector of the writing direction ((1, 0) for ordinary text).
  Point direction{1, 0};

  bool operator==(const TextGlyph&) const = default;
};

}  // namespace vl::render::text
