#include "platform/file_error.hpp"

#include <cstring>

namespace vl::platform {

FileError FileError::from_errno(int error, const std::filesystem::path& path) {
  std::error_code code(error, std::generic_category());
  std::string message = code.message();
  // The system's texts start with a capital ("Permission denied"); ours are
  // lower-case sentences.
  if (!message.empty() && message[0] >= 'A' && message[0] <= 'Z')
    message[0] = static_cast<char>(message[0] - 'A' + 'a');
  return FileError{code, path, message + ": " + path.string()};
}

std::string FileError::reason() const {
  if (*this == from_errno(code.value(), path)) return std::strerror(code.value());
  return message;
}

}  // namespace vl::platform
