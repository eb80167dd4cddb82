// Text lines and paragraphs from the page's extracted text: the text
// reader's lines (right-to-left runs already in logical order, word spaces
// already placed) become the export's lines, and a flowing document joins
// them into paragraphs, or each line would be its own paragraph and keep
// the page's hyphenation. Pure functions.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "office/page.hpp"

namespace vl::office {

// One glyph as the text reader gives it, in its reading order, with the
// style of the text run that drew it; its box in points, y up, as
// TextLine's.
struct ReaderGlyph {
  std::string text;
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  std::uint32_t line = 0;     // the reader's line; glyphs of one line are consecutive
  bool space_before = false;  // the reader's word space
  // The text-showing run of the content that drew it, counted from 1; 0
  // for none known.
  std::size_t run = 0;
  double size = 0;
  Colour colour{};
  bool bold = false;
  bool italic = false;
};

// The reader's lines as export lines, in the reader's order. A line whose
// glyphs, side by side, stand more than an em apart (the cells of a table
// row, text across a gutter) is parted there, unless one run drew both and
// they stand at most two ems apart (where a glyph without text left the
// gap), its parts in the order the
// reader meets them; each keeps the reader's order and word spaces. A line's
// size, colour, bold and italic are those of its style run (consecutive
// glyphs of one style) with the most text, the first of equals; its box
// covers its glyphs, and the parts of one line are all as tall as it and,
// when there are several, cells.
// Letters set one by one, each in a content run of its own, one run after
// another (a third at the least, no figures), each next to the last and on
// the way the last went (a label stacked upright or set along a curve),
// when the reader reads them in several lines, are taken out of those into
// a line of their own, in the
// order they were set, a space where a run between two was left out; it
// goes after the reader's line that holds its first letter.
std::vector<TextLine> reader_lines(std::span<const ReaderGlyph> glyphs);

// Lines (from reader_lines) joined, in their order, into the paragraphs
// a flowing document writes: the next line continues the paragraph when it
// is set in the same face and size (within a tenth), lies the next line
// down (baselines at most 1.6 em apart), starts within 1.5 em of the line
// above and overlaps it sideways; a line ending 3 em short of the
// paragraph's widest, a line narrower than 10 em with fewer than four
// words, or a line indented by half an em more than the one above, ends
// it. Joined lines are parted by a space, but a line ending in
// a letter and "-" goes on without one: before a lower-case letter the
// hyphen (a word broken across the lines) is dropped, before anything else
// it is kept (Just-in-Time). The paragraph keeps its first line's style; its box covers all.
// A cell (its column's next row is no continuation) stays a line of its
// own and ends the paragraph before it, unless it fills most of the page's
// widest line in four words or more (prose parted from its line number) or
// runs on under such a line (its paragraph's last); a mark of a few ems
// beside the paragraph's last line (a margin's line number) leaves it open.
std::vector<TextLine> join_paragraph_lines(std::vector<TextLine> lines);
// The lines join_paragraph_lines joins, each paragraph's in order.
std::vector<std::vector<std::size_t>> paragraph_lines(std::span<const TextLine> lines);

}  // namespace vl::office
