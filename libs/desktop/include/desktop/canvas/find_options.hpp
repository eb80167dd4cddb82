// The two find options as check boxes, shared by the floating find bar's
// menu and the Search tab's options row.
#pragma once

#include "desktop/canvas/find_bar.hpp"
#include "desktop/widgets.hpp"

namespace vl::desktop::canvas {

// "Whole words only" then "Case-sensitive", one under the other, or side
// by side where the window has room for both. A change empties the searched query, so the search starts
// again in the same frame.
void find_options(FindBar& bar, Widgets& widgets, bool side_by_side);

}  // namespace vl::desktop::canvas
