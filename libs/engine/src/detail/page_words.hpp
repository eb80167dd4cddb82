// The words of a page's extracted text, with their boxes in the text's own
// space (y down from the top of the displayed page). Shared by form-field
// detection and document comparison.
#pragma once

#include <string>
#include <vector>

#include "render/text/page_text.hpp"

namespace vl::engine::detail {

struct PageWord {
  std::string text;
  render::text::Rect box;
};

// Where a word ends besides white space, line changes and extraction gaps.
enum class WordBreaks {
  // Nowhere else: punctuation stays with the word it touches ("here.").
  Spaces,
  // Also where letters and digits meet any other character ("Name", ":").
  CharacterClass,
  // As CharacterClass, and runs of underscores are words of their own too
  // (a label's fill-in line).
  CharacterClassUnderscoresApart,
};

std::vector<PageWord> page_words(const render::text::PageText& text, WordBreaks breaks);

}  // namespace vl::engine::detail
