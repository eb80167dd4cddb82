/*
 * Gives each error kind a fixed name and joins that name with the optional message into one line.
 */
#include "interp/parse_error.hpp"

namespace vl::interp {

std::string_view ParseError::name() const {
  switch (kind) {
    case Kind::Unreadable: return "Unreadable";
    case Kind::PasswordRequired: return "PasswordRequired";
    case Kind::InvalidEncryption: return "InvalidEncryption";
    case Kind::UnsupportedAlgorithm: return "UnsupportedAlgorithm";
  }
  // Reached only when kind holds a value outside the four cases.
  return "Unreadable";
}

std::string ParseError::fmt() const {
  std::string out(name());
  if (!message.empty()) out += ": " + message;
  return out;
}

}  // namespace vl::interp
