/*
 * Builds the module's errors and turns them into text; only unsupported and malformed errors carry
 * a detail message, which fmt appends to a fixed prefix.
 */
#include "crypt/error.hpp"

#include <utility>

namespace vl::crypt {

Error Error::incorrect_password() { return Error{Kind::IncorrectPassword, {}}; }

Error Error::unsupported(std::string message) { return Error{Kind::Unsupported, std::move(message)}; }

Error Error::malformed(std::string message) { return Error{Kind::Malformed, std::move(message)}; }

std::string Error::fmt() const {
  switch (kind) {
    case Kind::IncorrectPassword: return "the password is incorrect";
    case Kind::Unsupported: return "unsupported security handler: " + message;
    case Kind::Malformed: return "malformed encryption dictionary: " + message;
  }
  // Reached only if kind holds a value outside the enumeration.
  return {};
}

}  // namespace vl::crypt
