// A row of a dialog's two-column table: its translated label beside the
// cell its control is drawn in next.
#pragma once

#include <string_view>

#include "desktop/widgets.hpp"

namespace vl::desktop {

void grid_row(Widgets& widgets, std::string_view label);

}  // namespace vl::desktop
