// render::text::layout_lines: reading order for one group of glyphs that
// share a writing direction. Drops glyphs printed twice to look bold, builds
// lines, mends broken ones, gathers lines into blocks (paragraphs, columns),
// orders the blocks, puts right-to-left runs into logical order and decides
// where word spaces go. A pure function of the glyph boxes and texts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "render/text/text_glyph.hpp"

namespace vl::render::text {

struct LineLayout {
  // Input positions of the kept glyphs, in reading order.
  std::vector<std::size_t> order;
  // Line of each entry, counted from 0 across all blocks.
  std::vector<std::uint32_t> lines;
  // Word space before each entry; false at the first entry of every line.
  std::vector<bool> space_before;

  bool operator==(const LineLayout&) const = default;
};

// The boxes are in the group's reading frame: text runs left to right along
// +x and lines follow each other down along +y. Only text and bbox are read.
LineLayout layout_lines(const std::vector<TextGlyph>& glyphs);

}  // namespace vl::render::text
