// The program's release version, as --version prints it and the About
// and update dialogs show it.
#pragma once

#include <string_view>

#include "base/version.hpp"

namespace vl::desktop {

inline constexpr std::string_view kReleaseVersion = base::kVersion;

}  // namespace vl::desktop
