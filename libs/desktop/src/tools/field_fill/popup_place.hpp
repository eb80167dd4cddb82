// Where a pop-up a widget on the page opens (its list of choices, its
// calendar): under the widget, or over it when there is no room below,
// kept inside the window so that its last row is never cut off and the
// widget it belongs to stays in sight beside it.
#pragma once

#include <array>

#include "desktop/core/view_types.hpp"

namespace vl::desktop::forms_ui {

// The top-left corner (screen points) of a pop-up of that size for the
// widget, a gap away from it, inside area: under the widget when it fits
// there, else over it when it fits there, else on the side with more
// room, moved inside the area as far as it is smaller than it.
std::array<float, 2> popup_origin(const canvas::Rect& widget, std::array<float, 2> size, const canvas::Rect& area,
                                  float gap);

// The same for the pop-up window of that name, at the size it had last
// frame, inside the window's work area; set as the next window's place.
void place_next_popup(const char* window, const canvas::Rect& widget, float gap);

}  // namespace vl::desktop::forms_ui
