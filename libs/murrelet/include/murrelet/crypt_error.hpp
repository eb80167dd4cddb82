// What can go wrong in the reader's encryption code: reading the security
// handler's parameters, checking a password, deriving the key, decrypting.
// It has no message of its own; it reaches callers inside Error::Decryption.
#pragma once

#include <string>
#include <string_view>

namespace vl::murrelet {

struct CryptError {
  enum class Kind {
    MissingVersion,
    MissingRevision,
    MissingOwnerPassword,
    MissingUserPassword,
    MissingPermissions,
    MissingFileID,
    InvalidHashLength,
    InvalidKeyLength,
    InvalidCipherTextLength,
    InvalidVersion,
    InvalidType,
    IncorrectPassword,
    UnsupportedVersion,
    UnsupportedRevision,
    StringPrep,
    Padding,
  };

  Kind kind = Kind::IncorrectPassword;
  // The password preparation's own error text; used by StringPrep only.
  std::string detail;

  bool operator==(const CryptError&) const = default;

  std::string_view kind_name() const;
  // Variant name and fields, e.g. StringPrep("prohibited character").
  std::string debug() const;
};

}  // namespace vl::murrelet
