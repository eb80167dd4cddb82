// Text lines and paragraphs from the style runs a page's text is read in:
// a line set in several faces or sizes (an italic variable, a subscript, a
// footnote mark) comes out of the text reader as one run per style, and a
// flowing document that made each run, or each line, its own paragraph
// would break lines apart and keep the page's hyphenation. Pure functions.
#pragma once

#include <vector>

#include "office/page.hpp"

namespace vl::office {

// Runs joined, in their order, while each next run continues the line of
// the one before: it overlaps it by half the lower height vertically and
// starts at most one em after its end (and not more than a third of an em
// before it). A gap wider than a fifth of an em is a word space. The joined
// line's size, colour, bold and italic are those of its run with the most
// text (the first of equals); its box covers all of them. Runs holding a
// line feed are never joined.
std::vector<TextLine> join_line_runs(std::vector<TextLine> runs);

// The lines in the page text's reading order (column by column, each
// column's lines top to bottom), so that the paragraphs of a page drawn
// out of order, or row by row across its columns, still join.
std::vector<TextLine> in_reading_order(std::vector<TextLine> lines);

// Lines (from join_line_runs) joined, in their order, into the paragraphs
// a flowing document writes: the next line continues the paragraph when it
// is set in the same face and size (within a tenth), lies the next line
// down (baselines at most 1.6 em apart), starts within 1.5 em of the line
// above and overlaps it sideways; a line ending 3 em short of the
// paragraph's widest, or a line indented by half an em more than the one
// above, ends it. Joined lines are parted by a space, but a line ending in
// a letter and "-" goes on without one: before a lower-case letter the
// hyphen (a word broken across the lines) is dropped, before anything else
// it is kept (Just-in-Time). The paragraph keeps its first line's style; its box covers all.
std::vector<TextLine> join_paragraph_lines(std::vector<TextLine> lines);

}  // namespace vl::office
