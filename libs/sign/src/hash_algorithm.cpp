/*
 * Ties each hash algorithm to its name, identifier, digest length and OpenSSL digest, and computes
 * digests. A constant table indexed by the enum value answers the lookups, while a switch selects
 * the OpenSSL function. Hashing keeps one OpenSSL context per object, and taking the result works
 * on a copy, so hashing can go on afterwards. Failed digest calls abort the process instead of
 * returning an error.
 */
#include "sign/hash_algorithm.hpp"

#include <openssl/err.h>

#include <cstdlib>

#include "ossl.hpp"
#include "sign/der_writer.hpp"

namespace vl::sign {
namespace {

struct Row {
  std::string_view name;
  std::string_view oid;
  std::size_t length;
};

// The enum value is the index into this table, so rows must stay in the order of the enumerators.
// A new algorithm needs a row here and a case in evp_md.
constexpr Row kRows[] = {
    {"SHA-1", "1.3.14.3.2.26", 20},
    {"SHA-224", "2.16.840.1.101.3.4.2.4", 28},
    {"SHA-256", "2.16.840.1.101.3.4.2.1", 32},
    {"SHA-384", "2.16.840.1.101.3.4.2.2", 48},
    {"SHA-512", "2.16.840.1.101.3.4.2.3", 64},
    {"SHA-512/224", "2.16.840.1.101.3.4.2.5", 28},
    {"SHA-512/256", "2.16.840.1.101.3.4.2.6", 32},
    {"SHA3-224", "2.16.840.1.101.3.4.2.7", 28},
    {"SHA3-256", "2.16.840.1.101.3.4.2.8", 32},
    {"SHA3-384", "2.16.840.1.101.3.4.2.9", 48},
    {"SHA3-512", "2.16.840.1.101.3.4.2.10", 64},
    {"RIPEMD-160", "1.3.36.3.2.1", 20},
};

const Row& row(HashAlgorithm h) { return kRows[static_cast<std::size_t>(h)]; }

}  // namespace

namespace detail {

const EVP_MD* evp_md(HashAlgorithm h) {
  switch (h) {
    case HashAlgorithm::Sha1: return libcrypto().EVP_sha1();
    case HashAlgorithm::Sha224: return libcrypto().EVP_sha224();
    case HashAlgorithm::Sha256: return libcrypto().EVP_sha256();
    case HashAlgorithm::Sha384: return libcrypto().EVP_sha384();
    case HashAlgorithm::Sha512: return libcrypto().EVP_sha512();
    case HashAlgorithm::Sha512_224: return libcrypto().EVP_sha512_224();
    case HashAlgorithm::Sha512_256: return libcrypto().EVP_sha512_256();
    case HashAlgorithm::Sha3_224: return libcrypto().EVP_sha3_224();
    case HashAlgorithm::Sha3_256: return libcrypto().EVP_sha3_256();
    case HashAlgorithm::Sha3_384: return libcrypto().EVP_sha3_384();
    case HashAlgorithm::Sha3_512: return libcrypto().EVP_sha3_512();
    case HashAlgorithm::Ripemd160: return libcrypto().EVP_ripemd160();
  }
  return libcrypto().EVP_sha256();
}

// The result is padded on the left with zeros to exactly width bytes: the number 1 at width 32
// gives 31 zero bytes and 0x01. A number that does not fit gives an empty vector, not a truncated
// one.
base::ByteVec bn_bytes(const BIGNUM* n, std::size_t width) {
  base::ByteVec out(width);
  if (libcrypto().BN_bn2binpad(n, out.data(), static_cast<int>(width)) < 0) return {};
  return out;
}

std::string last_error_text() {
  const unsigned long code = libcrypto().ERR_get_error();
  // Only the oldest queued error is reported; the rest are dropped so that they cannot appear as
  // the cause of a later failure.
  libcrypto().ERR_clear_error();
  if (code == 0) return "unknown error";
  const char* reason = libcrypto().ERR_reason_error_string(code);
  return reason ? reason : "unknown error";
}

}  // namespace detail

std::string_view hash_name(HashAlgorithm h) { return row(h).name; }
std::string_view hash_oid(HashAlgorithm h) { return row(h).oid; }
std::size_t digest_len(HashAlgorithm h) { return row(h).length; }

std::optional<HashAlgorithm> hash_from_oid(std::string_view oid) {
  // Returns nothing for an unknown identifier. The match is on the exact dotted text.
  for (HashAlgorithm h : kAllHashes)
    if (row(h).oid == oid) return h;
  return std::nullopt;
}

// OpenSSL fails in these calls only when it cannot allocate; a wrong
// digest would be worse than stopping.
struct Hasher::Context {
  detail::MdCtxPtr ctx{libcrypto().EVP_MD_CTX_new()};
};

namespace {

void copy_context(EVP_MD_CTX* to, const EVP_MD_CTX* from) {
  // The null test covers a context that could not be allocated, so callers pass a fresh one
  // unchecked.
  if (!to || libcrypto().EVP_MD_CTX_copy_ex(to, from) != 1) std::abort();
}

}  // namespace

Hasher::Hasher(HashAlgorithm h) : context_(std::make_unique<Context>()) {
  if (!context_->ctx || libcrypto().EVP_DigestInit_ex(context_->ctx.get(), detail::evp_md(h), nullptr) != 1)
    std::abort();
}

Hasher::Hasher(const Hasher& other) : context_(std::make_unique<Context>()) {
  copy_context(context_->ctx.get(), other.context_->ctx.get());
}

Hasher& Hasher::operator=(const Hasher& other) {
  // The copy is complete before the swap, so assigning an object to itself works, and the old
  // context is freed with the local.
  Hasher copy(other);
  std::swap(context_, copy.context_);
  return *this;
}

// Moving hands over the context pointer and leaves the source without one. A moved-from object may
// only be destroyed or assigned to, as the other members use the pointer unchecked.
Hasher::Hasher(Hasher&&) noexcept = default;
Hasher& Hasher::operator=(Hasher&&) noexcept = default;
Hasher::~Hasher() = default;

void Hasher::update(base::ByteSpan part) {
  if (libcrypto().EVP_DigestUpdate(context_->ctx.get(), part.data(), part.size()) != 1) std::abort();
}

base::ByteVec Hasher::finish() const {
  Context last;
  // Finalizing ends a context, so it is done on a copy: update may be called again, and a later
  // finish covers all parts since construction.
  copy_context(last.ctx.get(), context_->ctx.get());
  base::ByteVec out(EVP_MAX_MD_SIZE);
  unsigned int size = 0;
  if (libcrypto().EVP_DigestFinal_ex(last.ctx.get(), out.data(), &size) != 1) std::abort();
  // The buffer starts at OpenSSL's maximum and is cut to the real length, 32 for SHA-256.
  out.resize(size);
  return out;
}

base::ByteVec digest(HashAlgorithm h, std::initializer_list<base::ByteSpan> parts) {
  Hasher hasher(h);
  // Parts are hashed as if joined, with no separators: "ab", "c" gives the same digest as "a",
  // "bc".
  for (const auto& part : parts) hasher.update(part);
  return hasher.finish();
}

base::ByteVec hash_algorithm_identifier(HashAlgorithm h) { return der::encode_algorithm_identifier(hash_oid(h)); }

// The result is empty for algorithms without a note, so callers can test for that.
std::string_view weak_note(HashAlgorithm h) {
  switch (h) {
    case HashAlgorithm::Sha1:
      return "This signature uses SHA-1, a weak hash algorithm: collisions in it have been demonstrated. It still "
             "validates because many documents signed years ago use it, but it should not be relied on.";
    case HashAlgorithm::Ripemd160:
      return "This signature uses RIPEMD-160, a legacy 160-bit hash algorithm that is no longer recommended for "
             "signatures. It still validates, but it should not be relied on.";
    default: return {};
  }
}

}  // namespace vl::sign
