// Where the program keeps its own files, as the XDG base directories say:
// settings in $XDG_CONFIG_HOME/vellarin (~/.config/vellarin), logs in
// $XDG_STATE_HOME/vellarin/logs (~/.local/state/vellarin/logs), caches in
// $XDG_CACHE_HOME/vellarin (~/.cache/vellarin).
// Portable mode keeps them all in its one data folder. A variable that is
// unset, empty or not an absolute path is not used.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "desktop/environment.hpp"

namespace vl::desktop {

// None without the variables and HOME.
std::optional<std::filesystem::path> settings_folder(const Environment& environment = process_environment);
std::optional<std::filesystem::path> log_folder(const Environment& environment = process_environment);
std::optional<std::filesystem::path> cache_folder(const Environment& environment = process_environment);

// The folder earlier versions kept settings and logs in,
// $XDG_DATA_HOME/Vellarin/data (~/.local/share/Vellarin/data); none in
// portable mode, whose folder stays where it is.
std::optional<std::filesystem::path> former_data_folder(const Environment& environment = process_environment);

// The log folder of earlier versions, $XDG_STATE_HOME/Vellarin/logs; none
// in portable mode.
std::optional<std::filesystem::path> former_log_folder(const Environment& environment = process_environment);

// Moves what the former data folder holds, once: its settings file into
// the settings folder and its log files into the log folder, each only
// where the new place has none yet; then removes the folder if it is left
// empty. One line a move (or a failed move), for the log.
std::vector<std::string> move_former_data(const std::filesystem::path& former, const std::filesystem::path& settings,
                                          const std::filesystem::path& logs);
// Moves the log files of the former log folder into the log folder, each
// only where the new place has none yet, and removes the folder, and the
// one it is in, if left empty. One line a move (or a failed move).
std::vector<std::string> move_former_logs(const std::filesystem::path& former, const std::filesystem::path& logs);
// Both for the folders of the process's environment.
std::vector<std::string> move_former_data();

}  // namespace vl::desktop
