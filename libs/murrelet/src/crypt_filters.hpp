// Crypt filters (Identity, V2, AESV2, AESV3) over the ciphers and digests
// of the crypt library.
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
  virtual base::Result<base::ByteVec, CryptError> encrypt(base::ByteSpan key, base::ByteSpan data) const = 0;
  virtual base::Result<base::ByteVec, CryptError> decrypt(base::ByteSpan key, base::ByteSpan data) const = 0;
};

using SharedCryptFilter = std::shared_ptr<const CryptFilter>;

// The shared instances.
SharedCryptFilter identity_crypt_filter();
SharedCryptFilter rc4_crypt_filter();
SharedCryptFilter aes128_crypt_filter();
SharedCryptFilter aes256_crypt_filter();

namespace detail {

// Fills `out` from the kernel's generator (platform::random_bytes); ends
// the process when that fails.
void random_bytes(std::span<std::uint8_t> out);

}  // namespace detail
}  // namespace vl::murrelet
