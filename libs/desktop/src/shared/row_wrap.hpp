// Rows of a dialog laid out to a width of its own that wrap before that
// width: the body of a dialog that sizes itself to its content, where
// Widgets::flow keeps to one line, in a window too narrow for the row at
// a large interface size.
#pragma once

namespace vl::desktop {

// Puts the next item of a row, width wide, after the last one, gap points
// apart (the style's spacing when negative), when it ends before right
// (window x); else at the start of a new line.
void next_in_row(float width, float right, float gap = -1);

}  // namespace vl::desktop
