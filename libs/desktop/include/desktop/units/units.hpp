// The one list of the program's units.
#pragma once

namespace vl::desktop {

class Registry;

// Every panel, dialog, on-page tool and workflow, each once, in order.
void register_units(Registry& registry);

}  // namespace vl::desktop
