// Errors of the standard security handler, with their display texts.
// Messages never carry a password or a key.
#pragma once

#include <string>

namespace vl::crypt {

struct Error {
  enum class Kind { IncorrectPassword, Unsupported, Malformed };

  Kind kind = Kind::IncorrectPassword;
  std::string message;  // Unsupported and Malformed: what was refused

  static Error incorrect_password();
  static Error unsupported(std::string message);
  static Error malformed(std::string message);

  // "the password is incorrect", "unsupported security handler: {message}"
  // or "malformed encryption dictionary: {message}".
  std::string fmt() const;

  bool operator==(const Error&) const = default;
};

}  // namespace vl::crypt
