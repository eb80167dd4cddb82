// Confining files to one folder, for a process that does what outside input
// asks of it: every file the platform's functions read, write, map or make
// beneath a root must lie inside it once its links and ".." are followed,
// and is then reached from the root's own descriptor without following any
// link, so that a name swapped for a link between the check and the use
// never leads out. A root is given to a call (the automation session's
// --root), or set for the whole process (the fuzzing of the control
// channel), which then also starts no other program (it would not be
// confined). Like the working folder, the process's root belongs to the
// whole process.
//
// Thread-safety: every function may be called from any thread; a FileRoot
// is an immutable value.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "base/result.hpp"
#include "platform/descriptor.hpp"
#include "platform/file_error.hpp"

namespace vl::platform {

// A folder held open: its path with every link followed, and a descriptor
// the files beneath it are opened from.
class FileRoot {
 public:
  // Fails with "not a folder: {folder}" or the system's text.
  static base::Result<FileRoot, std::string> open(const std::filesystem::path& folder);

  const std::filesystem::path& path() const { return path_; }
  int fd() const { return fd_->get(); }

 private:
  FileRoot(std::filesystem::path path, std::shared_ptr<const Descriptor> fd)
      : path_(std::move(path)), fd_(std::move(fd)) {}

  std::filesystem::path path_;
  std::shared_ptr<const Descriptor> fd_;
};

// Confines the process's files to the folder (its links followed now), or
// lifts the confinement with nothing. Fails when the folder does not exist.
base::Status<std::string> set_file_root(const std::optional<std::filesystem::path>& folder);
std::optional<std::filesystem::path> file_root();

// Where a path leads: made absolute from the working folder, each link
// followed (a link to nowhere too, to what it names) and each ".." taken
// after the links before it, as the system would.
base::Result<std::filesystem::path, FileError> resolved_path(const std::filesystem::path& path);

// Whether the file may be used: always without a root; inside one (the
// one given, else the process's), an operation-not-permitted error
// "outside <root>, the folder files are kept in: <path>" for a path leading
// out of it.
base::Status<FileError> check_file_access(const std::filesystem::path& path, const FileRoot* root = nullptr);

// Opens the file (flags as for open(2)) for a caller that reads it itself:
// beneath the root in force as check_file_access judges it, reached from
// the root's descriptor without following any link; without a root, as
// the path names it.
base::Result<Descriptor, FileError> open_file(const std::filesystem::path& path, int flags,
                                              const FileRoot* root = nullptr);

}  // namespace vl::platform
