#include "units.hpp"

#include "desktop/core/registry.hpp"
#include "dialogs/link_props/link_props_dialog.hpp"

namespace vl::desktop {

void register_units(Registry& registry) {
  // dialogs
  registry.add<LinkPropsDialog>();
}

}  // namespace vl::desktop
