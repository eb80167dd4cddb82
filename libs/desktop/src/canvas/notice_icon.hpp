// The small line drawings that stand for the notice bar's icons: the
// toolkit's font has no icon glyphs.
#pragma once

#include <imgui.h>

#include <string_view>

#include "desktop/canvas/page_layout.hpp"

namespace vl::desktop::canvas::detail {

// The named icon drawn to fill box in colour; an unknown name gets a dot.
void paint_notice_icon(ImDrawList& list, std::string_view icon, const Rect& box, ImU32 colour);

}  // namespace vl::desktop::canvas::detail
