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

// Letters and digits make words apart from every other character; with
// underscores_apart, runs of underscores are words of their own too (a
// label's fill-in line).
std::vector<PageWord> page_words(const render::text::PageText& text, bool underscores_apart);

}  // namespace vl::engine::detail
