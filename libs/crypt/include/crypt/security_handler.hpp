// The standard security handler of one document: opened from a file's
// /Encrypt values with a password, or made for new security settings. It
// derives per-object keys and encrypts and decrypts strings and streams.
// Thread-safety: immutable once made; use it from any number of threads.
//
// The library's namespace is vl::crypt: a global `crypt` namespace would clash
// with POSIX crypt(), which <unistd.h> declares.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "base/bytes.hpp"
#include "base/result.hpp"
#include "crypt/encryption_dictionary.hpp"
#include "crypt/error.hpp"
#include "crypt/permissions.hpp"
#include "crypt/security_options.hpp"

namespace vl::crypt {

// Which crypt filter a stream uses.
struct StreamFilter {
  enum class Kind : std::uint8_t {
    Default,       // the dictionary's stream_filter
    EmbeddedFile,  // embedded_file_filter, or stream_filter when that is empty
    Named,         // a crypt filter named by the stream itself
  };

  Kind kind = Kind::Default;
  std::string name;  // Named only

  static StreamFilter named(std::string name) { return {Kind::Named, std::move(name)}; }

  bool operator==(const StreamFilter&) const = default;
};

enum class Direction { Decrypt, Encrypt };

class SecurityHandler {
 public:
  // Opens a file's security with the password as the user gave it (none is
  // the empty password). file_id is the first string of the trailer's /ID,
  // or empty. Fails with Unsupported for a foreign /Filter or a revision
  // outside 2..6, Malformed for revision 5/6 values too short to check, and
  // IncorrectPassword when no form of the password matches. Without a
  // password, security whose string and stream filters are both Identity
  // (it protects only embedded files) opens with no key: see key_known.
  static base::Result<SecurityHandler, Error> open(const EncryptionDictionary& dict, base::ByteSpan file_id,
                                                   std::optional<std::string_view> password);

  // Makes the handler and /Encrypt values of new security settings for the
  // file identifier; deterministic in the options. Never fails.
  static SecurityHandler create(const SecurityOptions& options, base::ByteSpan file_id);

  // The same security for another file: the same method, permissions and
  // passwords. Revisions 5 and 6 keep the file key and every value; at
  // revisions 2 to 4 the file key and /U depend on the file identifier, so
  // they are made anew for file_id from the user password (/O does not
  // depend on it). Unsupported when that password is not known.
  base::Result<SecurityHandler, Error> for_file(base::ByteSpan file_id) const;

  const EncryptionDictionary& dictionary() const { return dictionary_; }
  // False for security opened without the password that protects only
  // embedded files: data under any other method than None is left as
  // stored, in both directions.
  bool key_known() const { return !file_key_.empty(); }
  // The file encryption key (secret: never log it).
  const base::ByteVec& file_key() const { return file_key_; }
  // The revision 2 to 4 file key length in bytes (5 to 16).
  std::size_t key_length() const { return file_key_length(dictionary_); }
  Permissions permissions() const;
  bool encrypt_metadata() const { return dictionary_.encrypt_metadata; }
  // Revisions 2 to 4: the user password, that is the form of the given
  // password that matched after a user open, the one decrypted from /O after
  // an owner open, and a new handler's own.
  std::optional<base::ByteVec> user_password() const { return user_password_; }
  bool opened_as_user() const { return opened_as_user_; }

  // The method for a stream's filter, or for a string when filter is none.
  CryptMethod method_for(const std::optional<StreamFilter>& filter) const;
  // The method of a crypt filter name; Identity, empty and unknown names
  // give None.
  CryptMethod filter_method(std::string_view name) const;

  // The key of one indirect object (ISO 32000-1 Algorithm 1; the file key
  // itself for AESV3).
  base::ByteVec object_key(CryptMethod method, std::uint32_t number, std::uint16_t generation) const;

  // Transforms one string or stream's bytes. AES output carries its IV in
  // front; the IV is derived from the key, the object and the plaintext, so
  // the same input always gives the same bytes. Never fails: undecryptable
  // AES data gives an empty or unpadded result.
  base::ByteVec crypt_bytes(CryptMethod method, std::uint32_t number, std::uint16_t generation, base::ByteSpan bytes,
                            Direction direction) const;

  base::ByteVec decrypt_string(std::uint32_t number, std::uint16_t generation, base::ByteSpan bytes) const;
  base::ByteVec encrypt_string(std::uint32_t number, std::uint16_t generation, base::ByteSpan bytes) const;
  base::ByteVec decrypt_stream(std::uint32_t number, std::uint16_t generation, base::ByteSpan bytes,
                               const StreamFilter& filter) const;
  base::ByteVec encrypt_stream(std::uint32_t number, std::uint16_t generation, base::ByteSpan bytes,
                               const StreamFilter& filter) const;

 private:
  SecurityHandler(EncryptionDictionary dictionary, base::ByteVec file_key, std::optional<base::ByteVec> user_password,
                  bool opened_as_user);
  // The handler a password opens, none when it matches neither password.
  static base::Result<std::optional<SecurityHandler>, Error> open_with_password(const EncryptionDictionary& dict,
                                                                                base::ByteSpan file_id,
                                                                                std::string_view text);

  EncryptionDictionary dictionary_;
  base::ByteVec file_key_;
  std::optional<base::ByteVec> user_password_;
  bool opened_as_user_ = false;
};

}  // namespace vl::crypt
