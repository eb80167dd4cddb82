// The organise grid without the window: the size and place of each cell,
// which rows are laid out, where a thumbnail sits in its cell and which
// gap the pointer points at.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "desktop/canvas/page_layout.hpp"

namespace vl::desktop::organise {

// Space above the first row.
inline constexpr float kGridTopSpace = 20;

struct CellSize {
  float width = 0;
  float height = 0;
};
// A cell at thumbnail scale s: 146 × s + 44 by 194 × s + 56 points.
CellSize cell_size(float grid_zoom);

struct GridShape {
  std::uint64_t columns = 1;
  std::uint64_t rows = 0;
  float inset = 0;  // from the left, so the grid is centred
};
GridShape grid_shape(float available_width, CellSize cell, std::uint64_t page_count);

// The half-open range of rows to lay out for content top..bottom, one
// extra row each side, within the row count.
std::pair<std::uint64_t, std::uint64_t> visible_rows(float top, float bottom, float row_height, std::uint64_t rows);

// The cell of page i; origin is the grid's top-left corner.
canvas::Rect cell_rect(std::uint64_t page, const GridShape& shape, CellSize cell, std::array<float, 2> origin);

// The page's thumbnail in its cell: as wide as the cell allows, fitted
// into the cell's picture area, centred across, 16 points below the top.
canvas::Rect thumbnail_rect(const canvas::Rect& cell, float page_width, float page_height);

using LaidOutCell = std::pair<std::uint64_t, canvas::Rect>;

// The insertion index under a point: of the cells laid out, the nearest
// (0 inside; the first on a tie) gives its page when the point is left of
// its centre, else the next one. None without cells.
std::optional<std::uint64_t> page_at(std::span<const LaidOutCell> cells, std::array<float, 2> point);

// Where the drop line of an insertion index is drawn: x and the span from
// top to bottom, at the left of the cell of that index or else at the
// right of the last cell.
struct DropLine {
  float x = 0;
  float top = 0;
  float bottom = 0;
};
std::optional<DropLine> drop_line(std::span<const LaidOutCell> cells, std::uint64_t index);

// The gap the dragged pages would go into: the insertion index under the
// pointer while pages are dragged in a grid whose pages may change; else
// none (no drag, no pointer, no cells).
std::optional<std::uint64_t> drop_slot(std::span<const LaidOutCell> cells, std::optional<std::array<float, 2>> pointer,
                                       bool editable, bool dragging);

// How far the grid scrolls in a frame of a page drag with the pointer at
// `pointer` over the grid's visible part: 12 points up within 40 points of
// its top or above it, 12 down within 40 of its bottom or below it, the
// top first when the two meet; nothing elsewhere, nor beside the grid.
inline constexpr float kDragScrollBand = 40;
inline constexpr float kDragScrollStep = 12;
float drag_scroll_step(std::array<float, 2> pointer, const canvas::Rect& visible);

}  // namespace vl::desktop::organise
