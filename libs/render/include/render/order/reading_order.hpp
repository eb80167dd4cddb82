// render::order: the reading order of the things on a page, shared by the
// page text, office export and everything that searches page text. A page
// is cut at white space the way a reader scans it: into bands at gaps that
// run across the whole width, and into columns at vertical gaps that run
// the whole height of a stack of bands (a column gutter, even where both
// columns break their lines at the same height); each piece is cut again
// until nothing more parts. Bands read top to bottom, columns left to right
// (right to left on right-to-left pages). A gutter needs both sides at
// least a column wide, so the cells of a table and a page number beside a
// title stay on their rows.
//
// Pure functions; each cut costs a sort of its piece, and pieces nest at
// most kMaxDepth deep, so a page costs little more than sorting its items.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "render/rect.hpp"

namespace vl::render::order {

// One thing to place: its box (y down, so y0 is its top) and the height of
// its text lines, which gaps and widths are measured by (0 when it holds no
// text, as an image: then only its box counts).
struct Item {
  Rect box;
  float line_height = 0;
};

enum class Columns : std::uint8_t { LeftToRight, RightToLeft };

// A gutter is at least this many line heights wide, a column at least this
// many wide.
inline constexpr float kMinGutter = 1.0f;
inline constexpr float kMinColumn = 10.0f;
// Pieces cut inside pieces deeper than this are read as they stand.
inline constexpr int kMaxDepth = 48;

// The items in regions that nothing parts further, in reading order, each
// region's items in input order. Items whose box is not finite form the
// last region.
std::vector<std::vector<std::size_t>> reading_regions(std::span<const Item> items,
                                                      Columns columns = Columns::LeftToRight);

// Every item once in reading order: the regions in order, each region's
// items by rows (items overlapping the row's first by more than half the
// smaller height), rows top to bottom, a row's items in column order.
std::vector<std::size_t> reading_order(std::span<const Item> items, Columns columns = Columns::LeftToRight);

}  // namespace vl::render::order
