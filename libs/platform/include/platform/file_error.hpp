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
  // The failure as the plain readers word theirs: the system's own text
  // ("Permission denied") for a failed system call, a refusal of ours (one
  // with a message of its own) as its message.
  std::string reason() const;

  bool operator==(const FileError&) const = default;
};

}  // namespace vl::platform
