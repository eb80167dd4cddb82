// Changed 8 x 8 cells of two page images, grouped into areas.
#include "compare/raster.hpp"

#include <algorithm>
#include <cstddef>

namespace vl::compare {
namespace {

// The cell grid over the first image, both arrays stored row by row. mark_cells sets `marked`,
// which stays fixed from then on; grow_area sets `taken`, so that a cell lands in one area only.
struct Grid {
  std::size_t columns = 0;
  std::size_t rows = 0;
  std::vector<std::uint8_t> marked;
  std::vector<std::uint8_t> taken;

  std::size_t at(std::size_t cx, std::size_t cy) const { return cy * columns + cx; }
};

bool differs(const std::uint8_t* a, const std::uint8_t* b, std::uint8_t threshold) {
  for (int c = 0; c < 4; ++c) {
    // Subtracts the smaller byte from the larger. The difference has to pass the threshold: at
    // threshold 24, a difference of 24 does not count and 25 does.
    if ((a[c] > b[c] ? a[c] - b[c] : b[c] - a[c]) > threshold) return true;
  }
  return false;
}

// Offsets are 64-bit: width2 * x and width * y pass 32 bits on wide images.
void mark_cells(const RgbaImage& first, const RgbaImage& second, std::uint8_t threshold, Grid& grid) {
  const std::uint64_t w = first.width, h = first.height, w2 = second.width, h2 = second.height;
  for (std::uint64_t y = 0; y < h; ++y) {
    // Maps the row to the second image, rounding down: with h = 100 and h2 = 50, rows 20 and 21
    // both read row 10. As y < h, y2 stays below h2.
    const std::uint64_t y2 = h2 * y / h;
    const std::size_t cy = static_cast<std::size_t>(y / kCellPixels);
    for (std::uint64_t x = 0; x < w; ++x) {
      const std::size_t cell = grid.at(static_cast<std::size_t>(x / kCellPixels), cy);
      if (grid.marked[cell]) {
        // From x = 11 this gives 15, and the loop's ++x moves on to 16, the next cell's first
        // pixel.
        x = x / kCellPixels * kCellPixels + kCellPixels - 1;  // the rest of this cell's row can't add anything
        continue;
      }
      const std::uint64_t x2 = w2 * x / w;
      const std::uint64_t a = (w * y + x) * 4;
      const std::uint64_t b = (w2 * y2 + x2) * 4;
      // A pixel that does not lie wholly inside both buffers is skipped, so it counts as
      // unchanged.
      if (a + 4 > first.pixels.size() || b + 4 > second.pixels.size()) continue;
      if (differs(first.pixels.data() + a, second.pixels.data() + b, threshold)) grid.marked[cell] = 1;
    }
  }
}

// Marked cells within two cells of each other, diagonals included.
PixelRect grow_area(Grid& grid, std::size_t start, const RgbaImage& first) {
  std::size_t min_x = grid.columns, min_y = grid.rows, max_x = 0, max_y = 0;
  std::vector<std::size_t> stack{start};
  // Cells are taken when pushed, not when popped, so none is stacked twice.
  grid.taken[start] = 1;
  while (!stack.empty()) {
    const std::size_t cell = stack.back();
    stack.pop_back();
    const std::size_t cx = cell % grid.columns, cy = cell / grid.columns;
    min_x = std::min(min_x, cx), max_x = std::max(max_x, cx);
    min_y = std::min(min_y, cy), max_y = std::max(max_y, cy);
    // The test before the subtraction keeps the unsigned index from wrapping at the top and left
    // edges. Columns 0 and 2 join in one step, columns 0 and 3 do not.
    for (std::size_t ny = cy >= 2 ? cy - 2 : 0; ny <= std::min(cy + 2, grid.rows - 1); ++ny) {
      for (std::size_t nx = cx >= 2 ? cx - 2 : 0; nx <= std::min(cx + 2, grid.columns - 1); ++nx) {
        const std::size_t next = grid.at(nx, ny);
        if (grid.marked[next] && !grid.taken[next]) {
          grid.taken[next] = 1;
          stack.push_back(next);
        }
      }
    }
  }
  const auto edge = [](std::size_t cell, std::uint32_t limit) {
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(std::uint64_t{cell} * kCellPixels, limit));
  };
  // The right and bottom edges are exclusive, hence the + 1. In an image 100 pixels wide the last
  // column is 12, and its right edge, 104, is cut to 100.
  return {edge(min_x, first.width), edge(min_y, first.height), edge(max_x + 1, first.width),
          edge(max_y + 1, first.height)};
}

}  // namespace

std::vector<PixelRect> raster_diff(const RgbaImage& first, const RgbaImage& second, std::uint8_t threshold) {
  // Without this, a second image of height 0 would have every row mapped to its row 0.
  if (first.width == 0 || first.height == 0 || second.width == 0 || second.height == 0) return {};
  Grid grid;
  // Rounded up, so a partial cell at the edge counts: 100 pixels give 13 columns.
  grid.columns = (std::size_t{first.width} + kCellPixels - 1) / kCellPixels;
  grid.rows = (std::size_t{first.height} + kCellPixels - 1) / kCellPixels;
  grid.marked.assign(grid.columns * grid.rows, 0);
  grid.taken.assign(grid.marked.size(), 0);
  mark_cells(first, second, threshold, grid);
  std::vector<PixelRect> areas;
  // Scanning row by row puts the areas in the order of their first cells.
  for (std::size_t cell = 0; cell < grid.marked.size(); ++cell) {
    if (grid.marked[cell] && !grid.taken[cell]) areas.push_back(grow_area(grid, cell, first));
  }
  return areas;
}

}  // namespace vl::compare
