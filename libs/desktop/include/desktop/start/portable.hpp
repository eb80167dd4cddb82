// Portable mode: a marker file beside the program (portable.txt, else
// Vellarin.portable) makes it keep its data in VellarinData beside the
// program, when that folder can be written; otherwise the data stays in
// the per-user folders and the reason is reported. Decided once per
// process.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "base/result.hpp"
#include "desktop/environment.hpp"

namespace vl::desktop::portable {

struct PortableWarning {
  std::filesystem::path marker;
  std::filesystem::path folder;
  std::string error;
  // "portable mode is off: {marker} was found, but {folder} can't be
  // written ({error}); settings are kept in the user folder instead".
  std::string text() const;
};

// At most one is set: portable on (the folder), off because the folder
// could not be written (the warning), or no marker (neither).
struct PortableState {
  std::optional<std::filesystem::path> data_folder;
  std::optional<PortableWarning> warning;
};

std::optional<std::filesystem::path> find_marker(const std::filesystem::path& program_folder);
// Makes the folder, then writes and deletes an empty .write-test in it.
base::Status<std::string> write_test(const std::filesystem::path& data_folder);
PortableState evaluate(const std::optional<std::filesystem::path>& program_folder);
// evaluate of the folder of /proc/self/exe, computed once and logged.
const PortableState& state();

}  // namespace vl::desktop::portable

namespace vl::desktop {

// The portable data folder when portable mode is on.
std::optional<std::filesystem::path> app_data_dir();

// In portable mode the data folder's Recovery; else
// LOCALAPPDATA/Vellarin/Recovery when that is set, else
// $XDG_STATE_HOME/Vellarin/Recovery, else ~/.local/state/Vellarin/Recovery;
// none without any of them.
std::optional<std::filesystem::path> recovery_dir(const Environment& environment = process_environment);

}  // namespace vl::desktop
