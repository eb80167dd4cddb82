// Owning handles for the OpenSSL objects the library uses, and the
// algorithm objects of its enumerations.
#pragma once

#include <memory>

#include "base/bytes.hpp"
#include "libcrypto.hpp"
#include "sign/hash_algorithm.hpp"

namespace vl::sign::detail {

// Frees through the table's function (Free: &Libcrypto::EVP_PKEY_free).
template <auto Free>
struct Deleter {
  template <typename T>
  void operator()(T* p) const {
    (libcrypto().*Free)(p);
  }
};

using BnPtr = std::unique_ptr<BIGNUM, Deleter<&Libcrypto::BN_clear_free>>;
using BnCtxPtr = std::unique_ptr<BN_CTX, Deleter<&Libcrypto::BN_CTX_free>>;
using EcGroupPtr = std::unique_ptr<EC_GROUP, Deleter<&Libcrypto::EC_GROUP_free>>;
using EcPointPtr = std::unique_ptr<EC_POINT, Deleter<&Libcrypto::EC_POINT_free>>;
using PkeyPtr = std::unique_ptr<EVP_PKEY, Deleter<&Libcrypto::EVP_PKEY_free>>;
using PkeyCtxPtr = std::unique_ptr<EVP_PKEY_CTX, Deleter<&Libcrypto::EVP_PKEY_CTX_free>>;
using MdCtxPtr = std::unique_ptr<EVP_MD_CTX, Deleter<&Libcrypto::EVP_MD_CTX_free>>;
using CipherCtxPtr = std::unique_ptr<EVP_CIPHER_CTX, Deleter<&Libcrypto::EVP_CIPHER_CTX_free>>;

const EVP_MD* evp_md(HashAlgorithm h);

inline BnPtr bn_from(base::ByteSpan be) {
  return BnPtr(libcrypto().BN_bin2bn(be.data(), static_cast<int>(be.size()), nullptr));
}

// The number as exactly width big-endian bytes; empty when it does not fit.
base::ByteVec bn_bytes(const BIGNUM* n, std::size_t width);

// OpenSSL's most recent error text, for messages.
std::string last_error_text();

}  // namespace vl::sign::detail
