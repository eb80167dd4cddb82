// What the measuring tool draws over a page: the path through the vertices
// with a dot at each, the snap ring with its target's name and the live
// reading beside the cursor.
#pragma once

#include <imgui.h>

#include "desktop/models/page_interaction.hpp"

namespace vl::desktop::measure_ui {

void paint_overlay(ImDrawList& list, const Overlay& overlay);

}  // namespace vl::desktop::measure_ui
