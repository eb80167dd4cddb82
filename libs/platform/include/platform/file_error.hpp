// The error of a file operation: the system's error code with the text users
// see. A plain value.
#pragma once

#include <filesystem>
#include <string>
#include <system_error>

namespace vl::platform {

struct FileError {
  std::error_code code;
  std::filesystem::path path;  // the file or folder the operation failed on
  std::string message;         // "permission denied: /a/b.pdf" and the like

  // From a failed system call's errno.
  static FileError from_errno(int error, const std::filesystem::path& path);
  // The same error told as one in the folder ("no space left on device in
  // /media/usb"), for a failure on a file of the program's own there (a
  // temporary copy) that the user never named.
  FileError in_folder(const std::filesystem::path& folder) const;

  bool operator==(const FileError&) const = default;
};

}  // namespace vl::platform
