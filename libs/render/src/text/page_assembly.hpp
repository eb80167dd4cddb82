// Page assembly: the captured glyphs of a page in one reading order.
#pragma once

#include <vector>

#include "render/text/page_text.hpp"
#include "text/captured_glyph.hpp"

namespace vl::render::text {

// width and height: the page's displayed size in points.
PageText assemble_page_text(const std::vector<CapturedGlyph>& captured, float width, float height);

// The captured glyphs as drawn: each run of glyphs that carry on one
// another is one line, laid out along its first glyph's direction.
PageText assemble_content_order(const std::vector<CapturedGlyph>& captured);

}  // namespace vl::render::text
