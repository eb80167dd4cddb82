// What the file dialog (platform/file_dialog.hpp) prints once closed, read
// back as the chosen paths.
#pragma once

#include <filesystem>
#include <string_view>
#include <vector>

namespace vl::platform::file_dialog {

// The paths in the dialog's answer: one a line, empty lines skipped.
std::vector<std::filesystem::path> chosen_paths(std::string_view answer);

}  // namespace vl::platform::file_dialog
