// The digest algorithms the signing library knows, in their fixed order
// (the position is the value).
//
// Thread-safety: pure functions; a Hasher is used by one thread at a time.
#pragma once

#include <initializer_list>
#include <memory>
#include <optional>
#include <string_view>

#include "base/bytes.hpp"

namespace vl::sign {

enum class HashAlgorithm {
  Sha1,
  Sha224,
  Sha256,
  Sha384,
  Sha512,
  Sha512_224,
  Sha512_256,
  Sha3_224,
  Sha3_256,
  Sha3_384,
  Sha3_512,
  Ripemd160,
};

inline constexpr HashAlgorithm kAllHashes[] = {
    HashAlgorithm::Sha1,     HashAlgorithm::Sha224,     HashAlgorithm::Sha256,     HashAlgorithm::Sha384,
    HashAlgorithm::Sha512,   HashAlgorithm::Sha512_224, HashAlgorithm::Sha512_256, HashAlgorithm::Sha3_224,
    HashAlgorithm::Sha3_256, HashAlgorithm::Sha3_384,   HashAlgorithm::Sha3_512,   HashAlgorithm::Ripemd160,
};

// "SHA-1", "SHA-512/224", "SHA3-256", "RIPEMD-160"...
std::string_view hash_name(HashAlgorithm h);
// Dotted object identifier.
std::string_view hash_oid(HashAlgorithm h);
std::size_t digest_len(HashAlgorithm h);
// Exact text comparison; no normalisation.
std::optional<HashAlgorithm> hash_from_oid(std::string_view oid);
// The digest of the parts joined in order, hashed where they lie.
base::ByteVec digest(HashAlgorithm h, std::initializer_list<base::ByteSpan> parts);

// A digest made piece by piece. A copy goes on from the same point on its
// own, so that bytes several digests begin with are hashed once.
class Hasher {
 public:
  explicit Hasher(HashAlgorithm h);
  Hasher(const Hasher& other);
  Hasher& operator=(const Hasher& other);
  Hasher(Hasher&&) noexcept;
  Hasher& operator=(Hasher&&) noexcept;
  ~Hasher();

  void update(base::ByteSpan part);
  // The digest of everything so far; this one may go on.
  base::ByteVec finish() const;

 private:
  struct Context;
  std::unique_ptr<Context> context_;
};

// SEQUENCE { OID } without parameters (no NULL).
base::ByteVec hash_algorithm_identifier(HashAlgorithm h);
// The caution shown with signatures over SHA-1 and RIPEMD-160; empty for
// the others.
std::string_view weak_note(HashAlgorithm h);

}  // namespace vl::sign
