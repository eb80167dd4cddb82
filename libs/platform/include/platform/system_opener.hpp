// Hands an address to the desktop's own opener (its browser or e-mail
// program). The address is one argument of the opener, never text for a
// shell, so nothing in it can run a command. Checking that an address may
// be opened at all is the caller's job.
#pragma once

#include <string>
#include <string_view>

#include "base/result.hpp"

namespace vl::platform {

// The freedesktop opener, found on PATH.
inline constexpr std::string_view kSystemOpener = "xdg-open";

// Starts opener with the address as its only argument and returns at once;
// the child is reaped in the background. The message when it cannot start.
base::Status<std::string> open_with_system(std::string_view address, std::string_view opener = kSystemOpener);

}  // namespace vl::platform
