/*
 * Works out the rectangles for newly placed fill-in text and marks. Text is measured with the
 * standard font metrics and hangs down from its top left corner; marks have fixed sizes around
 * their centre.
 */
#include "annot/fill_sign_geometry.hpp"

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "fonts/standard_text.hpp"

namespace vl::annot {
namespace {

constexpr double kLineFactor = 1.2;
constexpr double kPadding = 8;      // left and right of the text together
constexpr double kWrapInset = 4;    // the text wraps this far inside the box
constexpr double kExtraHeight = 6;  // above and below the lines together
constexpr double kMarkHalf = 6;
constexpr double kLineHalfWidth = 18;
constexpr double kLineHalfHeight = 2;

}  // namespace

// With wrapping, a first pass at infinite width finds the longest unwrapped line; the second
// counts lines at the clamped width. A longest line of 100 gives a box of 108, within the limits,
// and wraps at 104, so it stays whole.
Rect fill_text_rect(Point top_left, std::string_view text, TextBoxWidths widths, bool wrap) {
  double widest = 0;
  if (wrap) {
    for (const std::string& line : fonts::wrap_text(text, kFillTextSize, std::numeric_limits<double>::infinity())) {
      widest = std::max(widest, fonts::standard_text_width(line, kFillTextSize));
    }
  } else {
    widest = fonts::standard_text_width(text, kFillTextSize);
  }
  const double width = std::clamp(widest + kPadding, widths.min, widths.max);
  const std::size_t lines = wrap ? fonts::wrap_text(text, kFillTextSize, width - kWrapInset).size() : 1;
  // Empty text still gets the height of one line.
  const double height =
      static_cast<double>(std::max<std::size_t>(lines, 1)) * kFillTextSize * kLineFactor + kExtraHeight;
  return {top_left.x, top_left.y - height, top_left.x + width, top_left.y};
}

// A line mark is 36 by 4, the others 12 by 12.
Rect fill_mark_rect(FillSignMark mark, Point centre) {
  const bool line = mark == FillSignMark::Line;
  const double half_w = line ? kLineHalfWidth : kMarkHalf;
  const double half_h = line ? kLineHalfHeight : kMarkHalf;
  return {centre.x - half_w, centre.y - half_h, centre.x + half_w, centre.y + half_h};
}

}  // namespace vl::annot
