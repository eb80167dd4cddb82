/*
 * Puts up a notice that drawing may be slow, unless another notice is already current.
 */
#include "desktop/core/software_notice.hpp"

namespace vl::desktop {

void tell_software_rendering(Notices& notices) {
  if (notices.current()) return;
  notices.notify(
      "Vellarin is drawing without a graphics processor, so it may be slow. Updating the graphics driver may help.",
      {});
}

}  // namespace vl::desktop
