// Boxes of a page's extracted text (render space: y down from the top of
// the displayed page) taken back into the page's own space.
#pragma once

#include <algorithm>
#include <limits>

#include "content/matrix.hpp"
#include "cos/rect.hpp"
#include "render/text/text_glyph.hpp"

namespace vl::engine::detail {

// The box of the four corners mapped through to_page.
inline cos::Rect to_page_space(const render::text::Rect& box, const content::Matrix& to_page) {
  const double xs[] = {box.x0, box.x1};
  const double ys[] = {box.y0, box.y1};
  cos::Rect out{std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity(),
                -std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()};
  for (const double x : xs) {
    for (const double y : ys) {
      const auto [px, py] = to_page.apply(x, y);
      out = {std::min(out.x0, px), std::min(out.y0, py), std::max(out.x1, px), std::max(out.y1, py)};
    }
  }
  return out;
}

}  // namespace vl::engine::detail
