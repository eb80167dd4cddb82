/*
 * Works out the organise grid as plain arithmetic on rectangles, with no window and no state kept
 * between calls. cell_size and grid_shape give the measures that cell_rect and thumbnail_rect turn
 * into places, and visible_rows limits which rows are laid out. For a drag, drop_slot finds the
 * insertion index through page_at, drop_line turns such an index into a line, and drag_scroll_step
 * tells how far to scroll. Rectangles are left, top, right, bottom, and the fixed sizes are scaled
 * by px where they are used.
 */
#include "grid_layout.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "desktop/ui_scale.hpp"

namespace vl::desktop::organise {
namespace {

// Room kept free beside the columns.
constexpr float kSideRoom = 40;
// The cell's margins around its picture area.
constexpr float kCellSpareWidth = 44;
constexpr float kCellSpareHeight = 56;
constexpr float kThumbnailTop = 16;
constexpr float kDropLineInset = 3;
constexpr float kDropLineTrim = 10;

float distance_to(const canvas::Rect& r, std::array<float, 2> p) {
  const float dx = std::max({r[0] - p[0], 0.0f, p[0] - r[2]});
  const float dy = std::max({r[1] - p[1], 0.0f, p[1] - r[3]});
  return std::hypot(dx, dy);
}

}  // namespace

CellSize cell_size(float grid_zoom) {
  return {ui_scale::px(146 * grid_zoom + kCellSpareWidth), ui_scale::px(194 * grid_zoom + kCellSpareHeight)};
}

GridShape grid_shape(float available_width, CellSize cell, std::uint64_t page_count) {
  GridShape shape;
  // At scale 1 a width of 900 and cells of 190 give floor(860 / 190) = 4 columns; ten pages then
  // take 3 rows and the inset is 70. A width too small, or a result that is no number, keeps the
  // default of one column, so the divisions below do not meet 0.
  const double fit = std::floor((static_cast<double>(available_width) - ui_scale::px(kSideRoom)) / cell.width);
  constexpr double kMax = static_cast<double>(std::numeric_limits<std::uint64_t>::max());
  // Converting a double beyond the integer's range is undefined, so such a fit is capped first.
  if (fit >= kMax) {
    shape.columns = std::numeric_limits<std::uint64_t>::max();
  } else if (fit > 1) {
    shape.columns = static_cast<std::uint64_t>(fit);
  }
  shape.rows = page_count / shape.columns + (page_count % shape.columns != 0 ? 1 : 0);
  shape.inset = (available_width - static_cast<float>(shape.columns) * cell.width) * 0.5f;
  return shape;
}

std::pair<std::uint64_t, std::uint64_t> visible_rows(float top, float bottom, float row_height, std::uint64_t rows) {
  if (!(row_height > 0)) return {0, 0};
  top = std::max(top, 0.0f);
  bottom = std::max(bottom, 0.0f);
  const auto limit = [rows](double row) {
    if (!(row > 0)) return std::uint64_t{0};
    return row >= static_cast<double>(rows) ? rows : static_cast<std::uint64_t>(row);
  };
  // With rows of 250, content from 500 to 1000 gives 2 - 1 = 1 and 4 + 1 = 5, so rows 1 to 4,
  // limited afterwards to the rows there are.
  const double first = std::floor(static_cast<double>(top) / row_height) - 1;
  const double end = std::ceil(static_cast<double>(bottom) / row_height) + 1;
  return {limit(first), limit(end)};
}

canvas::Rect cell_rect(std::uint64_t page, const GridShape& shape, CellSize cell, std::array<float, 2> origin) {
  const auto row = static_cast<float>(page / shape.columns);
  const auto column = static_cast<float>(page % shape.columns);
  const float x = origin[0] + shape.inset + column * cell.width;
  const float y = origin[1] + row * cell.height;
  return {x, y, x + cell.width, y + cell.height};
}

canvas::Rect thumbnail_rect(const canvas::Rect& cell, float page_width, float page_height) {
  const float w = cell[2] - cell[0] - ui_scale::px(kCellSpareWidth);
  const float h = cell[3] - cell[1] - ui_scale::px(kCellSpareHeight);
  const float scale = w / std::max(page_width, 1.0f);
  float tw = page_width * scale, th = page_height * scale;
  // A page of 100 by 400 in a picture area of 146 by 194 first becomes 146 by 584, then shrinks to
  // 48.5 by 194. A page without width or height skips this, as it would divide by 0.
  if (tw > 0 && th > 0) {
    const float fit = std::min(w / tw, h / th);
    tw *= fit;
    th *= fit;
  }
  const float x = (cell[0] + cell[2]) / 2 - tw / 2;
  const float y = cell[1] + ui_scale::px(kThumbnailTop);
  return {x, y, x + tw, y + th};
}

std::optional<std::uint64_t> page_at(std::span<const LaidOutCell> cells, std::array<float, 2> point) {
  const LaidOutCell* nearest = nullptr;
  float best = 0;
  for (const LaidOutCell& cell : cells) {
    const float d = distance_to(cell.second, point);
    // strong_order gives a distance that is no number a fixed place in the order, where a plain <
    // would be false both ways; asking for strictly less keeps the first cell on a tie.
    if (!nearest || std::strong_order(d, best) < 0) {
      nearest = &cell;
      best = d;
    }
  }
  if (!nearest) return std::nullopt;
  const canvas::Rect& r = nearest->second;
  return point[0] < (r[0] + r[2]) / 2 ? nearest->first : nearest->first + 1;
}

std::optional<DropLine> drop_line(std::span<const LaidOutCell> cells, std::uint64_t index) {
  if (cells.empty()) return std::nullopt;
  const auto at = std::find_if(cells.begin(), cells.end(), [&](const LaidOutCell& c) { return c.first == index; });
  if (at != cells.end()) {
    return DropLine{at->second[0] + ui_scale::px(kDropLineInset), at->second[1] + ui_scale::px(kDropLineTrim),
                    at->second[3] - ui_scale::px(kDropLineTrim)};
  }
  // No cell laid out has this index, as when it is one past the last page.
  const canvas::Rect& last = cells.back().second;
  return DropLine{last[2] - ui_scale::px(kDropLineInset), last[1] + ui_scale::px(kDropLineTrim),
                  last[3] - ui_scale::px(kDropLineTrim)};
}

std::optional<std::uint64_t> drop_slot(std::span<const LaidOutCell> cells, std::optional<std::array<float, 2>> pointer,
                                       bool editable, bool dragging) {
  if (!editable || !dragging || !pointer) return std::nullopt;
  return page_at(cells, *pointer);
}

float drag_scroll_step(std::array<float, 2> pointer, const canvas::Rect& visible) {
  const auto [x, y] = pointer;
  // A pointer that is no number lies nowhere.
  if (!(x >= visible[0] && x <= visible[2]) || std::isnan(y)) return 0;
  if (y < visible[1] + ui_scale::px(kDragScrollBand)) return -ui_scale::px(kDragScrollStep);
  if (y > visible[3] - ui_scale::px(kDragScrollBand)) return ui_scale::px(kDragScrollStep);
  return 0;
}

}  // namespace vl::desktop::organise
