// The geometry of a tiling pattern's cell image: its size in pixels, the
// transform from pattern space into it, and which neighbouring copies of
// the cell reach into it.
#pragma once

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "content/matrix.hpp"
#include "cos/rect.hpp"

namespace vl::quenby {

// The scale (pixels per pattern unit) one step may take: limit ÷ |step|
// when the step is finite, not 0 and would span more than limit pixels;
// else scale unchanged.
double tiling_cell_scale(double scale, double step, double limit);

struct CellGeometry {
  std::uint32_t width = 0;  // pixels of one step across
  std::uint32_t height = 0;
  // Pattern space to cell pixels: the box's corner at pixel (0, 0), one
  // step across exactly width pixels.
  content::Matrix transform;
  // Pattern-space offsets (multiples of the steps, (0, 0) among them) of the
  // copies of the cell that reach into the image: a box larger than the
  // steps overlaps its neighbours.
  std::vector<std::pair<double, double>> copies;
};

// The cell of a pattern with box, steps and pattern matrix (pattern space
// to device): the box spans between 1 and kMaxTilingCellSide pixels along
// each side and one step at most kMaxTilingCellSide pixels. None when the
// box is empty, a step is 0 or anything is not finite: such a pattern
// draws nothing.
std::optional<CellGeometry> tiling_cell_geometry(const cos::Rect& box, double x_step, double y_step,
                                                 const content::Matrix& pattern);

}  // namespace vl::quenby
