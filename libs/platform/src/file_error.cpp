#include "platform/file_error.hpp"

namespace vl::platform {

namespace {

// The system's texts start with a capital ("Permission denied"); ours are
// lower-case sentences.
std::string lower_case_text(const std::error_code& code) {
  std::string message = code.message();
  if (!message.empty() && message[0] >= 'A' && message[0] <= 'Z')
    message[0] = static_cast<char>(message[0] - 'A' + 'a');
  return message;
}

}  // namespace

FileError FileError::from_errno(int error, const std::filesystem::path& path) {
  std::error_code code(error, std::generic_category());
  return FileError{code, path, lower_case_text(code) + ": " + path.string()};
}

FileError FileError::in_folder(const std::filesystem::path& folder) const {
  return FileError{code, folder, lower_case_text(code) + " in " + folder.string()};
}

}  // namespace vl::platform
