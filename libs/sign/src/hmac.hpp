// HMAC (RFC 2104) on a digest fetched once, with the keyed inner and outer
// states made once per key and copied for each message: the repeated MACs
// of PBKDF2 and of RFC 6979 nonces would otherwise spend more on OpenSSL's
// provider calls than on hashing.
//
// Thread-safety: one object per thread.
#pragma once

#include <initializer_list>

#include "ossl.hpp"

namespace vl::sign::detail {

class Hmac {
 public:
  explicit Hmac(HashAlgorithm hash);
  // false only when OpenSSL cannot allocate.
  [[nodiscard]] bool set_key(base::ByteSpan key);
  // The MAC of the parts joined, into out (digest length); false only when
  // OpenSSL cannot allocate.
  [[nodiscard]] bool mac(std::initializer_list<base::ByteSpan> parts, base::ByteVec& out);
  std::size_t size() const { return size_; }

 private:
  std::unique_ptr<EVP_MD, Deleter<&Libcrypto::EVP_MD_free>> md_;
  MdCtxPtr inner_, outer_, work_;
  std::size_t block_ = 0;
  std::size_t size_ = 0;
};

}  // namespace vl::sign::detail
