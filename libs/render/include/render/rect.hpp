// A rectangle of four 32-bit floats, normalised so that x0 <= x1 and
// y0 <= y1. Which space it is in (PDF user space, page space) is said where
// it is used. The single-precision twin of cos::Rect: inspection and text
// extraction report their numbers in single precision (tools print them so),
// and text extraction keeps one per glyph; text_layout_bench shows no
// consistent gain from double precision, so the glyph store stays at half
// the size.
#pragma once

namespace vl::render {

struct Rect {
  float x0 = 0;
  float y0 = 0;
  float x1 = 0;
  float y1 = 0;

  bool operator==(const Rect&) const = default;
};

}  // namespace vl::render
