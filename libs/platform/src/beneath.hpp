// Reaching files beneath a root from its descriptor without following any
// link: the kernel's openat2 with RESOLVE_BENEATH and RESOLVE_NO_SYMLINKS
// where it has it, else a walk one name at a time with O_NOFOLLOW, checked
// again once the file is open.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>

#include "base/result.hpp"
#include "platform/descriptor.hpp"
#include "platform/file_error.hpp"
#include "platform/file_root.hpp"

namespace vl::platform::beneath {

// The root a file function works under: the one it was given, else the
// process's, else none.
std::optional<FileRoot> in_force(const FileRoot* given);

// Where path leads below root once its links and ".." are followed (empty
// for the root itself), or the operation-not-permitted error "outside
// {root}, the folder files are kept in: {path}".
base::Result<std::filesystem::path, FileError> steps_below(const FileRoot& root, const std::filesystem::path& path);

// Opens what steps names below root (flags as for open(2)), following no
// link on the way or at its end; errors name `shown`.
base::Result<Descriptor, FileError> open(const FileRoot& root, const std::filesystem::path& steps, int flags,
                                         mode_t mode, const std::filesystem::path& shown);

// The same by a walk from the root's descriptor, one name at a time, each
// folder on the way opened without following a link (made first, when
// make_folders says so and it is missing, as is the last name when flags
// ask for a folder), then every name on the way checked again to still
// hold what was opened. What open does on a kernel without openat2.
base::Result<Descriptor, FileError> walk(const FileRoot& root, const std::filesystem::path& steps, int flags,
                                         mode_t mode, bool make_folders, const std::filesystem::path& shown);

// open_file with a mode for a file it creates.
base::Result<Descriptor, FileError> open_path(const std::filesystem::path& path, int flags, mode_t mode,
                                              const FileRoot* given);

// The folder steps names, opened for reading (a descriptor to sync and to
// create, rename and remove names in); its missing folders made first when
// make says so.
base::Result<Descriptor, FileError> folder(const FileRoot& root, const std::filesystem::path& steps, bool make,
                                           const std::filesystem::path& shown);

}  // namespace vl::platform::beneath
