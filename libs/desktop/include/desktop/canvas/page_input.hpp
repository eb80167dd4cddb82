// The mapping from a screen point over a page to the page's PDF user
// space that the on-page tools share, and the pointer shape a tool asks
// for (the pointer itself is core/view_types.hpp's PageInput).
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>

#include "cos/rect.hpp"
#include "desktop/core/view_types.hpp"
#include "render/inspect/page_geometry.hpp"

namespace vl::desktop::canvas {

// Page units from the page's top-left corner, then user space: the page's
// rotation undone and y turned upwards.
std::array<double, 2> screen_to_pdf(const PagePlacement& placement, const render::inspect::PageGeometry& geometry,
                                    std::array<float, 2> point);

// The smaller and larger x and y of the two mapped corners of a screen
// rectangle.
cos::Rect screen_rect_to_pdf(const PagePlacement& placement, const render::inspect::PageGeometry& geometry,
                             const Rect& screen);

// Points the pointer shape for the frame.
void show_cursor(PageCursor cursor);

}  // namespace vl::desktop::canvas
