// The canvas's pointer over the pages after they are painted: the text
// selection painted and changed, the tooltips over links and comments,
// and the link a click follows.
#pragma once

#include <imgui.h>

#include <string_view>

#include "desktop/canvas/canvas_frame.hpp"
#include "desktop/canvas/quick_tool.hpp"
#include "desktop/doc_view.hpp"
#include "desktop/widgets.hpp"
#include "engine/session.hpp"
#include "shell/context.hpp"

namespace vl::desktop::canvas::detail {

// form_authoring: clicks pick form fields (the form tool); author: the
// name new comments and measurements get.
void page_pointer(ImDrawList& list, DocView& view, const engine::Document& document, const FramePlan& plan, Rect area,
                  Widgets& widgets, const QuickTool& tool, bool form_authoring, std::string_view author);

}  // namespace vl::desktop::canvas::detail
