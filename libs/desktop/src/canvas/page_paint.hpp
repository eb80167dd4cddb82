// Textures laid over a placed page: a page image through the page's
// placement, and a picture in a screen rectangle turned by quarter turns.
#pragma once

#include <imgui.h>

#include <cstdint>

#include "desktop/canvas/canvas_frame.hpp"

namespace vl::desktop::canvas {

// The texture over the unit rectangle (u0, v0)..(u1, v1) of the page
// placed by placement, rotation honoured.
void paint_page_image(ImDrawList& list, const PagePlacement& placement, std::uint64_t texture, Rect unit);
// The texture filling the screen rectangle, its top turned clockwise by
// degrees (a multiple of 90, any sign), tinted.
void paint_transformed_image(ImDrawList& list, std::uint64_t texture, const Rect& rect, std::int64_t degrees,
                             ImU32 tint);

}  // namespace vl::desktop::canvas
