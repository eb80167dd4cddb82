// The elliptic curves the library verifies on, and ECDSA on OpenSSL's
// EC_GROUP arithmetic: RFC 6979 deterministic signing (OpenSSL 3.0 has no
// deterministic nonces) and prehashed verification.
#pragma once

#include <optional>
#include <string_view>

#include "ossl.hpp"
#include "sign/error.hpp"
#include "sign/hash_algorithm.hpp"
#include "sign/key_algorithm.hpp"

namespace vl::sign::detail {

struct CurveInfo {
  KeyAlgorithm::Kind kind;
  std::string_view oid;
  int nid;
  std::size_t field_bytes;    // n in the signature decoding: bytes of r and of s
  std::string_view key_name;  // "P-256 key" in the messages
};

const CurveInfo* curve_by_kind(KeyAlgorithm::Kind kind);
const CurveInfo* curve_by_oid(std::string_view oid);

EcGroupPtr group_of(const CurveInfo& curve);

// The uncompressed point of a secret scalar (which must be in range).
base::ByteVec public_point(const EC_GROUP* group, const BIGNUM* scalar);

// Whether the scalar bytes are a valid secret: non-zero and below the order.
bool scalar_in_range(const EC_GROUP* group, base::ByteSpan scalar);

// RFC 6979 ECDSA over a digest, with HMAC over hmac_hash for the nonce;
// the signature as DER SEQUENCE { r, s }.
Result<base::ByteVec> sign_deterministic(const EC_GROUP* group, base::ByteSpan scalar, base::ByteSpan digest,
                                         HashAlgorithm hmac_hash);

// The nonce alone, for the published vectors.
BnPtr rfc6979_nonce(const EC_GROUP* group, const BIGNUM* x, base::ByteSpan digest, HashAlgorithm hmac_hash);

// ECDSA verification of a digest with r and s (each checked to be in
// 1..n-1) against a point already known to be on the curve.
bool verify_digest(const EC_GROUP* group, const EC_POINT* q, base::ByteSpan digest, const BIGNUM* r, const BIGNUM* s);

// A SEC1 point of the curve; nothing when it does not decode or lies off it.
EcPointPtr read_point(const EC_GROUP* group, base::ByteSpan bytes);

}  // namespace vl::sign::detail
