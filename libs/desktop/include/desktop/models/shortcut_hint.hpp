// A button's tooltip that names the key of the command it runs.
#pragma once

#include <string>
#include <string_view>

namespace vl::desktop {

// The translated template with {key} filled by the command's shortcut
// ("Print ({key})" -> "Print (Ctrl+P)"); a command without one fills
// nothing in.
std::string with_shortcut(std::string_view english, std::string_view command);

}  // namespace vl::desktop
