// A digest of everything a frame's draw data asks the renderer to draw:
// geometry, clip rectangles, textures and the display it is drawn for. Two
// frames with the same digest put the same pixels on screen (as long as no
// texture changed between them), so the second need not be drawn again.
#pragma once

#include <cstdint>

struct ImDrawData;

namespace vl::shell::detail {

std::uint64_t draw_digest(const ImDrawData& data);

}  // namespace vl::shell::detail
