// Prose against a table's cells: a line that fills most of its page's
// text width (its widest line's: margin notes and a printer's slug stand
// beside the text, so the lines' whole extent is not it) is a
// paragraph's, however the reader parted it (from a margin's line number,
// say).
#pragma once

#include <algorithm>
#include <cmath>
#include <span>

#include "office/page.hpp"

namespace vl::office::detail {

inline double text_width(std::span<const TextLine> lines) {
  double widest = 0;
  for (const TextLine& line : lines) widest = std::max(widest, line.x1 - line.x0);
  return widest;
}

// Four words at the least: a figure or a name stretched wide is a cell.
inline bool is_prose(const TextLine& line, double text_width) {
  return std::isfinite(text_width) && text_width > 0 && line.x1 - line.x0 >= 0.7 * text_width &&
         std::count(line.text.begin(), line.text.end(), ' ') >= 3;
}

}  // namespace vl::office::detail
