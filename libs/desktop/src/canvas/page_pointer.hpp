// The canvas's pointer over the pages after they are painted: the pages
// handed to the on-page tools, the tooltips over links and comments, and
// the link a click follows.
#pragma once

#include <imgui.h>

#include "desktop/canvas/canvas.hpp"
#include "desktop/canvas/canvas_frame.hpp"
#include "desktop/doc_view.hpp"
#include "engine/session.hpp"

namespace vl::desktop::canvas::detail {

// Each page in reach goes to the on-page tools of frame.ctx.tools().
void page_pointer(ImDrawList& list, DocView& view, const engine::Document& document, const FramePlan& plan, Rect area,
                  const Frame& frame);

}  // namespace vl::desktop::canvas::detail
