// What the window says at the start when it draws without a graphics
// processor.
#pragma once

#include "desktop/core/notices.hpp"

namespace vl::desktop {

// Shows the notice in the current language, unless a notice of its own (a
// file that could not be opened) shows already.
void tell_software_rendering(Notices& notices);

}  // namespace vl::desktop
