// Folders that hold the user's own data (settings, recovery copies): made
// with their parents, only the owner may enter them.
#pragma once

#include <filesystem>
#include <string>

#include "base/result.hpp"

namespace vl::desktop {

// Creates the folder and its missing parents; the folder itself becomes
// mode 0700 (an existing one of ours is tightened). Refused: a symbolic
// link, something that is no folder, a folder of another user.
// "{folder}: {reason}" on failure.
base::Status<std::string> ensure_private_folder(const std::filesystem::path& folder);

}  // namespace vl::desktop
