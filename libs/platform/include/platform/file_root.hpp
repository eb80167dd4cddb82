// Confining the process's files to one folder, for a process that does what
// outside input asks of it (the fuzzing of the automation channel): while a
// root is set, every file the platform's functions read, write or map, and
// every path a caller checks here before opening it itself, must lie inside
// it once its links and ".." are followed, and no other program starts (it
// would not be confined). Like the working folder, the root belongs to the
// whole process.
//
// Thread-safety: every function may be called from any thread.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "base/result.hpp"
#include "platform/file_error.hpp"

namespace vl::platform {

// Confines files to the folder (its links followed now), or lifts the
// confinement with nothing. Fails when the folder does not exist.
base::Status<std::string> set_file_root(const std::optional<std::filesystem::path>& folder);
std::optional<std::filesystem::path> file_root();

// Where a path leads: made absolute from the working folder, each link
// followed (a link to nowhere too, to what it names) and each ".." taken
// after the links before it, as the system would.
base::Result<std::filesystem::path, FileError> resolved_path(const std::filesystem::path& path);

// Whether the file may be used: always without a root; inside one, an
// operation-not-permitted error "outside <root>, the folder files are kept
// in: <path>" for a path leading out of it.
base::Status<FileError> check_file_access(const std::filesystem::path& path);

}  // namespace vl::platform
