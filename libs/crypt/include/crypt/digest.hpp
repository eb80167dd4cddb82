// One-shot message digests over concatenated byte strings: the
// key derivations of the security handlers and the checks of the tests.
// Thread-safety: pure functions; any number of calls may run at once.
#pragma once

#include <initializer_list>

#include "base/bytes.hpp"

namespace vl::crypt {

enum class DigestKind { Md5, Sha256, Sha384, Sha512 };

// The digest of parts joined in order. OpenSSL fails only when it cannot
// allocate; that ends the process, as a skipped digest would give wrong keys.
base::ByteVec digest(DigestKind kind, std::initializer_list<base::ByteSpan> parts);

// MD5 and SHA-256 are computed without libcrypto, which they do not need
// to open.
base::ByteVec md5(std::initializer_list<base::ByteSpan> parts);
base::ByteVec sha256(std::initializer_list<base::ByteSpan> parts);

}  // namespace vl::crypt
