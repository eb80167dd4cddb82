// Typed signatures: a name drawn as vector outlines of the program's own
// handwriting script font.
#pragma once

#include <string_view>
#include <vector>

#include "fonts/outline.hpp"

namespace vl::fonts::script {

struct Box {
  double x0 = 0;
  double y0 = 0;
  double x1 = 0;
  double y1 = 0;
  bool operator==(const Box&) const = default;
};

struct Outline {
  std::vector<Contour> contours;
  double advance = 0;  // em
  double ascent = 0;   // em
  double descent = 0;  // em, negative

  // The line box (0, descent)-(advance, ascent) extended by every point.
  Box bounds() const;
};

Outline empty_outline();

// The text set in the signature font: glyphs side by side from x = 0,
// characters without a glyph skipped. The empty outline when the text has
// more than kMaxSignatureChars characters or more points than
// kSignaturePointLimit.
Outline outline_text(std::string_view text);

}  // namespace vl::fonts::script
