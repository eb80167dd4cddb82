// The hashes PKCS #12 MACs and key derivations are served for.
#pragma once

#include "sign/hash_algorithm.hpp"

namespace vl::sign::pkcs12::detail {

constexpr bool is_mac_hash(HashAlgorithm h) {
  return h == HashAlgorithm::Sha1 || h == HashAlgorithm::Sha224 || h == HashAlgorithm::Sha256 ||
         h == HashAlgorithm::Sha384 || h == HashAlgorithm::Sha512;
}

}  // namespace vl::sign::pkcs12::detail
