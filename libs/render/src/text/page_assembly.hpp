// Page assembly: the captured glyphs of a page in one reading order.
#pragma once

#include <vector>

#include "render/text/page_text.hpp"
#include "text/captured_glyph.hpp"

namespace vl::render::text {

// width and height: the page's displayed size in points.
PageText assemble_page_text(const std::vector<CapturedGlyph>& captured, float width, float height);

}  // namespace vl::render::text
