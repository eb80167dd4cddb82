// The geometry of a tiling pattern's cell image: its size in pixels, the
// transform from pattern space into it, and which neighbouring copies of
// the cell reach into it.
#pragma once

#include <array>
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

// A tiling pattern laid at device resolution: its box drawn once under the
// pattern matrix itself into an image of whole device pixels, and that
// image copied at whole-pixel offsets, one copy per tile reaching into a
// region.
struct DeviceTiles {
  // The box of tile (0, 0) rounded out to whole device pixels: x0, y0, x1, y1.
  std::array<int, 4> cell{};
  // One step along the pattern's x and y axes, in device pixels.
  std::array<double, 2> x_step{};
  std::array<double, 2> y_step{};
  // Tiles i × x_step + j × y_step reaching into the region, both ends in.
  int i0 = 0, i1 = -1, j0 = 0, j1 = -1;
};

// The tiles of a pattern (box, steps and matrix as for the cell above)
// over region (device pixels); none when the box is empty, a step is 0,
// anything is not finite, the box spans more than kMaxTilingCellSide pixels
// or more than max_tiles copies would be needed.
std::optional<DeviceTiles> device_tiles(const cos::Rect& box, double x_step, double y_step,
                                        const content::Matrix& pattern, const cos::Rect& region,
                                        std::uint64_t max_tiles);

}  // namespace vl::quenby
