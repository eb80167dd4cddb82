// Work records of the block layout: lines gathered into blocks (paragraphs,
// columns) and the blocks put in reading order.
#pragma once

#include <cstddef>
#include <vector>

#include "text/text_line.hpp"

namespace vl::render::text::detail {

struct TextBlock {
  std::vector<std::size_t> lines;  // in the order added
  Rect box;
};

// Each line, taken in by_top order, joins the first block (in creation
// order) whose last line sits just above it, overlaps it horizontally and
// has a similar height; otherwise it opens a new block. Line heights are
// at least 0.1, as glyph_height makes them.
std::vector<TextBlock> build_blocks(const std::vector<TextLine>& lines, const std::vector<std::size_t>& by_top);

// Repeatedly takes the topmost remaining block (the earliest on ties),
// unless a block stands wholly to its left and overlaps it vertically by
// more than half the smaller height: then the leftmost such block (the
// earliest on ties). Columns read left to right.
std::vector<std::size_t> order_blocks(const std::vector<TextBlock>& blocks);

}  // namespace vl::render::text::detail
