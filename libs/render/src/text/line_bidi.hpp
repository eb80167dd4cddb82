// One line's glyphs put from the order they stand in (left to right) into
// the order they are read in, by the Unicode bidirectional algorithm.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>
#include <vector>

namespace vl::render::text::detail {

struct ReadingOrder {
  std::vector<std::size_t> order;  // positions in the left-to-right list
  std::vector<bool> space_before;  // of each entry of order; false at the first
};

// texts: the glyphs' texts left to right; space_before: a word space
// between each glyph and its left neighbour. A line without right-to-left
// script keeps its order; one longer than 64 K UTF-16 units too, with a
// warning, since its reordering would be the page's costliest step.
ReadingOrder reading_order(std::span<const std::string_view> texts, const std::vector<bool>& space_before);

}  // namespace vl::render::text::detail
