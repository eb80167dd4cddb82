// Search with a caller's matcher over one page's text: the page becomes a
// sequence of characters, each remembering its glyph, with a single space for
// every word space and line break; the matcher's hits come back as glyph
// ranges.
#pragma once

#include <cstddef>
#include <functional>
#include <span>
#include <utility>
#include <vector>

#include "render/text/page_text.hpp"

namespace vl::render::text {

// Receives the page's characters and answers (start, end) positions into
// them, end exclusive.
using Matcher = std::function<std::vector<std::pair<std::size_t, std::size_t>>(std::span<const char32_t> characters)>;

// Hits in the matcher's order; empty hits and hits running past the end are
// dropped. White space inside glyph texts becomes spaces; nothing is folded.
std::vector<GlyphRange> find_in_page(const PageText& page, const Matcher& matcher);

}  // namespace vl::render::text
