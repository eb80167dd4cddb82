// The decorations at the ends of lines, arrows, polylines and callouts.
#pragma once

#include <string>

#include "annot/line_ending.hpp"
#include "annot/point.hpp"

namespace vl::annot::appearance {

// Appends the decoration of style at end, turned along the direction from
// end to neighbour and sized 6 + 3 × max(width, 0); the colours and line
// width in force are the caller's. True when the ending was handled (drawn,
// or nothing to draw for None or a zero-length segment); false, with
// nothing written, when geometry or size is not finite: the caller then
// gives up the whole appearance.
bool line_ending(std::string& out, LineEnding style, Point end, Point neighbour, double width);

}  // namespace vl::annot::appearance
