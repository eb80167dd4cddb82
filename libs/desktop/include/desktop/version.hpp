// The program's release version, as --version prints it and the About
// and update dialogs show it.
#pragma once

#include <string_view>

#define VL_DESKTOP_RELEASE_VERSION "0.1.0-preview.2"

namespace vl::desktop {

inline constexpr std::string_view kReleaseVersion = VL_DESKTOP_RELEASE_VERSION;

}  // namespace vl::desktop
