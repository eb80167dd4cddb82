// One-shot message digests over concatenated byte strings.
#pragma once

#include <initializer_list>

#include "base/bytes.hpp"

namespace vl::crypt::detail {

enum class DigestKind { Md5, Sha256, Sha384, Sha512 };

// The digest of parts joined in order.
base::ByteVec digest(DigestKind kind, std::initializer_list<base::ByteSpan> parts);

inline base::ByteVec md5(std::initializer_list<base::ByteSpan> parts) {
  return digest(DigestKind::Md5, parts);
}

inline base::ByteVec sha256(std::initializer_list<base::ByteSpan> parts) {
  return digest(DigestKind::Sha256, parts);
}

}  // namespace vl::crypt::detail
