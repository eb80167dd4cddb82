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
// Words part as the glyphs' own lines space them.
LineLayout layout_lines(const std::vector<TextGlyph>& glyphs);
// The same with words parted by the spacing of the page the glyphs stand
// on, as measured over all of it (page_word_space, in line heights), so
// that every group of a page and every order its text is read in part
// words alike.
LineLayout layout_lines(const std::vector<TextGlyph>& glyphs, float page_word_space);

// How wide the page's words are spaced, in line heights, measured over
// lines of glyphs whose boxes stand along +x in reading order (each list
// one line): the median of the gaps across space glyphs and of those wider
// than letters stand; 0 when the page shows too few to say.
float page_word_space(const std::vector<std::vector<TextGlyph>>& lines);

}  // namespace vl::render::text
