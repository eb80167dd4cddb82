// Page texts built by hand for the text tests: glyphs on a grid of boxes.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "render/text/page_text.hpp"

// Readable test failures.
namespace vl::render {
inline void PrintTo(const Rect& r, std::ostream* os) {
  *os << "(" << r.x0 << ", " << r.y0 << ", " << r.x1 << ", " << r.y1 << ")";
}
}  // namespace vl::render

namespace vl::render::text {
inline void PrintTo(const GlyphRange& r, std::ostream* os) { *os << "[" << r.start << ", " << r.end << ")"; }
}  // namespace vl::render::text

namespace vl::render::text::test {

inline TextGlyph glyph(std::string text, float x0, float y0, float x1, float y1) {
  TextGlyph g;
  g.text = std::move(text);
  g.bbox = Rect{x0, y0, x1, y1};
  g.quad = {Point{x0, y1}, Point{x1, y1}, Point{x1, y0}, Point{x0, y0}};
  return g;
}

// One word per entry of `lines`, each line 12 points below the last: glyphs
// 6 points wide, 10 tall, words 6 points apart (a word space before each
// word but the first of its line).
inline PageText page_of(const std::vector<std::vector<std::string>>& lines) {
  std::vector<TextGlyph> glyphs;
  std::vector<std::uint32_t> numbers;
  std::vector<bool> spaces;
  for (std::size_t l = 0; l < lines.size(); ++l) {
    float x = 10;
    const float y = 10 + 12 * static_cast<float>(l);
    for (std::size_t w = 0; w < lines[l].size(); ++w) {
      if (w > 0) x += 6;
      const std::string& word = lines[l][w];
      for (std::size_t c = 0; c < word.size(); ++c) {
        glyphs.push_back(glyph(word.substr(c, 1), x, y, x + 6, y + 10));
        numbers.push_back(static_cast<std::uint32_t>(l));
        spaces.push_back(w > 0 && c == 0);
        x += 6;
      }
    }
  }
  return PageText(std::move(glyphs), std::move(numbers), std::move(spaces));
}

}  // namespace vl::render::text::test
