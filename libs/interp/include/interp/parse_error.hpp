// interp::ParseError: why a document's bytes could not be parsed.
#pragma once

#include <string>
#include <string_view>

namespace vl::interp {

struct ParseError {
  enum class Kind {
    Unreadable,            // no readable page tree or cross-reference data
    PasswordRequired,      // encrypted; no password given, or a wrong one
    InvalidEncryption,     // the encryption dictionary is malformed
    UnsupportedAlgorithm,  // a security handler, revision or cipher we do not have
  };

  Kind kind = Kind::Unreadable;
  std::string message;  // what the file layer said; may be empty

  // The kind's name: "Unreadable", "PasswordRequired", "InvalidEncryption",
  // "UnsupportedAlgorithm". A missing /ID is no error of its own: the key is
  // derived with an empty identifier, which opens files written that way
  // and otherwise asks for a password.
  std::string_view name() const;
  // The name, then ": " and the message when there is one.
  std::string fmt() const;

  bool operator==(const ParseError&) const = default;
};

}  // namespace vl::interp
