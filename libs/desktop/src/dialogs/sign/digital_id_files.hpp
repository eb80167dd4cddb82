// Making and opening digital ID files with the signature library: a new
// self-signed ID saved as a private PKCS #12 file, or an existing file
// opened with its password.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "base/result.hpp"
#include "desktop/digital_ids.hpp"
#include "dialogs/sign/sign_state.hpp"
#include "sign/identity.hpp"

namespace vl::desktop::sign_ui {

// The identity in the file: "{path}: {e}" when it can't be read,
// "The password is incorrect." for a wrong password, else the library's
// text.
base::Result<sign::Identity, std::string> open_id_file(const std::filesystem::path& path, std::string_view password);

// A new ID from the form (checked first), valid from `now` (Unix seconds)
// for 5 years, written into the folder under a free name; its entry.
base::Result<DigitalIdEntry, std::string> create_id_file(const NewIdForm& form,
                                                         const std::optional<std::filesystem::path>& folder,
                                                         std::int64_t now);

}  // namespace vl::desktop::sign_ui
