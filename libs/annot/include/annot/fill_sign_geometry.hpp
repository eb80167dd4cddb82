// Where Fill & Sign items go on a page, in PDF user space: the box of typed
// text and the squares of the marks. Every program that places them takes
// the sizes from here.
#pragma once

#include <string_view>

#include "annot/geometry.hpp"
#include "annot/kind.hpp"
#include "annot/point.hpp"

namespace vl::annot {

// Typed text is set at this size.
inline constexpr double kFillTextSize = 10;

// The widths a typed-text box may take.
struct TextBoxWidths {
  double min = 0;
  double max = 0;
};

// The box of text typed at kFillTextSize with its top-left corner at
// top_left: its widest line in the standard metrics plus 8, within widths;
// 1.2 × the size for each line plus 6 high. Without wrap the text counts
// as one line; with it the lines are wrapped at the width less 4.
Rect fill_text_rect(Point top_left, std::string_view text, TextBoxWidths widths, bool wrap);

// A mark centred on the point, axis-aligned in page space whatever the
// page's rotation: 12 × 12, a line 36 wide and 4 high.
Rect fill_mark_rect(FillSignMark mark, Point centre);

}  // namespace vl::annot
