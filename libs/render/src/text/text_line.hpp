// Work records of the line layout: a line of kept glyphs with its box and
// height.
#pragma once

#include <cstdint>
#include <vector>

#include "render/text/text_glyph.hpp"

namespace vl::render::text::detail {

// h(g) = max(y1 - y0, 0.1): the height the layout measures a glyph by.
inline float glyph_height(const Rect& box) { return box.y1 - box.y0 > 0.1f ? box.y1 - box.y0 : 0.1f; }

inline Rect unite(const Rect& a, const Rect& b) {
  return Rect{a.x0 < b.x0 ? a.x0 : b.x0, a.y0 < b.y0 ? a.y0 : b.y0, a.x1 > b.x1 ? a.x1 : b.x1,
              a.y1 > b.y1 ? a.y1 : b.y1};
}

struct TextLine {
  std::vector<std::uint32_t> members;  // kept positions
  Rect box;
  float height = 0;
};

// Merges lines that one line was broken into (by a superscript, a font
// change, a wide gap), as long as some pair qualifies, always the first
// pair (a, b) in list order: b's members follow a's in a's place.
void merge_broken_lines(std::vector<TextLine>& lines);

}  // namespace vl::render::text::detail
