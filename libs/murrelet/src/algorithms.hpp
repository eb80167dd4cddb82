// The standard security handler, revisions 2 to 6: its parameters as read
// from the encryption dictionary, password preparation, the file key, the
// owner and user password checks and the /Perms check. Pure computation;
// nothing is logged.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "base/bytes.hpp"
#include "base/result.hpp"
#include "murrelet/crypt_error.hpp"
#include "murrelet/encryption.hpp"
#include "murrelet/error.hpp"

namespace vl::murrelet {

class Dictionary;
class Document;

class StandardHandler {
 public:
  // Revisions 2 to 4 use at most this many password bytes (the padded size).
  static constexpr std::size_t kPaddedPasswordLength = 32;
  // Revisions 5 and 6 use at most this many bytes of the prepared password.
  static constexpr std::size_t kMaxPasswordLength = 127;

  std::optional<std::uint64_t> key_length;
  base::ByteVec owner_value;
  base::ByteVec owner_encrypted;
  base::ByteVec user_value;
  base::ByteVec user_encrypted;
  base::ByteVec perms;
  std::int64_t version = 0;
  std::int64_t revision = 0;
  Permissions permissions;
  bool encrypt_metadata = true;

  // Reads and checks the parameters of the document's encryption dictionary.
  static Result<StandardHandler> from_document(const Document& doc);
  // The same, from the encryption dictionary itself. The first failing check
  // is returned: TryFromInt or ObjectType for /Length, else Decryption.
  static Result<StandardHandler> from_dictionary(const Dictionary& encrypt);

  // Password bytes for the revision: PDFDocEncoding for 2 to 4 (characters
  // outside it dropped), SASLprep'd UTF-8 for 5 and 6.
  base::Result<base::ByteVec, CryptError> prepare_password(std::string_view password) const;

  // The document is needed for the trailer's /ID (revisions 2 to 4).
  base::Result<base::ByteVec, CryptError> file_key(const Document& doc, base::ByteSpan password) const;
  base::Status<CryptError> check_user_password(const Document& doc, base::ByteSpan password) const;
  base::Status<CryptError> check_owner_password(const Document& doc, base::ByteSpan password) const;

  // The /U value a password would produce (revisions 2 to 4); for 3 and 4
  // the last 16 of its 32 bytes are random.
  base::Result<base::ByteVec, CryptError> compute_user_value(const Document& doc, base::ByteSpan password) const;
  // The 32-byte hash of revisions 5 (plain SHA-256) and 6 (Algorithm 2.B).
  // `salt` has 8 bytes; `user_data` is empty or the 48 bytes of /U.
  std::array<std::uint8_t, 32> hash(base::ByteSpan password, base::ByteSpan salt, base::ByteSpan user_data) const;
  // Success when /Perms, decrypted with the file key, agrees with /P and
  // /EncryptMetadata.
  base::Status<CryptError> check_perms(base::ByteSpan file_key) const;

 private:
  enum class Branch { Rc4, Aes };
  base::Result<Branch, CryptError> branch() const;

  base::Result<base::ByteVec, CryptError> rc4_key(const Document& doc, base::ByteSpan password) const;
  base::Result<std::size_t, CryptError> rc4_key_length() const;
  base::Result<base::ByteVec, CryptError> user_password_from_owner(base::ByteSpan password) const;
  base::Status<CryptError> check_user_rc4(const Document& doc, base::ByteSpan password) const;
  bool matches_user_aes(base::ByteSpan password) const;
  bool matches_owner_aes(base::ByteSpan password) const;
};

}  // namespace vl::murrelet
