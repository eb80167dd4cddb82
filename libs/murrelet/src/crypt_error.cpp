/*
 * Turns an encryption error into diagnostic text: debug() starts from the name that kind_name()
 * picks and adds the detail string for the one kind that shows it.
 */
#include "murrelet/crypt_error.hpp"

namespace vl::murrelet {

std::string_view CryptError::kind_name() const {
  switch (kind) {
    case Kind::MissingVersion: return "MissingVersion";
    case Kind::MissingRevision: return "MissingRevision";
    case Kind::MissingOwnerPassword: return "MissingOwnerPassword";
    case Kind::MissingUserPassword: return "MissingUserPassword";
    case Kind::MissingPermissions: return "MissingPermissions";
    case Kind::MissingFileID: return "MissingFileID";
    case Kind::InvalidHashLength: return "InvalidHashLength";
    case Kind::InvalidKeyLength: return "InvalidKeyLength";
    case Kind::InvalidCipherTextLength: return "InvalidCipherTextLength";
    case Kind::InvalidVersion: return "InvalidVersion";
    case Kind::InvalidType: return "InvalidType";
    case Kind::IncorrectPassword: return "IncorrectPassword";
    case Kind::UnsupportedVersion: return "UnsupportedVersion";
    case Kind::UnsupportedRevision: return "UnsupportedRevision";
    case Kind::StringPrep: return "StringPrep";
    case Kind::Padding: return "Padding";
  }
  // Reached only when kind holds a value that matches no case; the name is then empty.
  return "";
}

std::string CryptError::debug() const {
  std::string out(kind_name());
  // Other kinds leave detail out even when it is set. The text goes in unescaped: a detail of abc
  // gives StringPrep("abc").
  if (kind == Kind::StringPrep) out += "(\"" + detail + "\")";
  return out;
}

}  // namespace vl::murrelet
