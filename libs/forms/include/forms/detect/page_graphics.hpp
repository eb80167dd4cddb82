// The painted rectangles and horizontal rules of a page's own content, the
// graphics that field detection reads fill-in areas from.
#pragma once

#include <cstdint>
#include <vector>

#include "cos/document.hpp"
#include "cos/rect.hpp"

namespace vl::forms::detect {

struct PageGraphics {
  std::vector<cos::Rect> boxes;
  std::vector<cos::Rect> lines;  // horizontal: y0 == y1
  bool operator==(const PageGraphics&) const = default;
};

// The page's own content streams (form XObjects are not entered), in page
// space. Empty when the page does not exist, has no content or its content
// exceeds the scan limits (forms/limits.hpp).
PageGraphics scan_page_graphics(const cos::Document& document, std::uint64_t page);

}  // namespace vl::forms::detect
