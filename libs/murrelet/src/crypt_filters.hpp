// Crypt filters (Identity, V2, AESV2, AESV3) and the platform ciphers and
// digests behind them and behind the standard security handler.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <span>
#include <string_view>

#include "base/bytes.hpp"
#include "base/result.hpp"
#include "murrelet/crypt_error.hpp"
#include "murrelet/object_id.hpp"

namespace vl::murrelet {

// Turns the file key into one object's key and decrypts (or encrypts) the
// bytes of one string or stream. The four kinds hold no data: one shared
// instance of each serves every document and thread.
class CryptFilter {
 public:
  virtual ~CryptFilter() = default;

  // Diagnostic name of the kind, e.g. "Rc4CryptFilter".
  virtual std::string_view name() const = 0;
  // The /CFM name of the kind.
  virtual std::string_view cfm_name() const = 0;
  virtual base::ByteVec object_key(base::ByteSpan file_key, ObjectId id) const = 0;
  // Nothing is encrypted by the reader itself; kept for symmetry and tests.
  virtual base::Result<base::ByteVec, CryptError> encrypt(base::ByteSpan key,
                                                          base::ByteSpan data) const = 0;
  virtual base::Result<base::ByteVec, CryptError> decrypt(base::ByteSpan key,
                                                          base::ByteSpan data) const = 0;
};

using SharedCryptFilter = std::shared_ptr<const CryptFilter>;

// The shared instances.
SharedCryptFilter identity_crypt_filter();
SharedCryptFilter rc4_crypt_filter();
SharedCryptFilter aes128_crypt_filter();
SharedCryptFilter aes256_crypt_filter();

namespace detail {

using Md5Digest = std::array<std::uint8_t, 16>;

// Platform digests over the concatenation of the given parts.
Md5Digest md5(std::initializer_list<base::ByteSpan> parts);
enum class ShaKind { Sha256, Sha384, Sha512 };
base::ByteVec sha2(ShaKind kind, std::initializer_list<base::ByteSpan> parts);

// AES in CBC mode without padding; `data` must be a multiple of 16 bytes and
// the key 16 or 32 bytes (checked by the callers).
base::ByteVec aes_cbc_decrypt(base::ByteSpan key, base::ByteSpan iv, base::ByteSpan data);
base::ByteVec aes_cbc_encrypt(base::ByteSpan key, base::ByteSpan iv, base::ByteSpan data);

// Fills `out` from the platform's thread-safe random source.
void random_bytes(std::span<std::uint8_t> out);

}  // namespace detail
}  // namespace vl::murrelet
