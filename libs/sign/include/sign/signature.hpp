// Signature algorithm identifiers and the verification of signature
// values for every key kind. Deviations that other signers commit and that
// do no harm (a DigestInfo without NULL, an RSA value of the wrong length,
// ECDSA values that are raw or not canonical) are read with a note that
// ends "it was read anyway."
//
// Thread-safety: pure functions.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sign/der.hpp"
#include "sign/hash_algorithm.hpp"
#include "sign/key_algorithm.hpp"

namespace vl::sign::keys {

using Notes = std::vector<std::string>;

struct PssParams {
  std::optional<std::size_t> salt_length;  // absent: any salt length
  HashAlgorithm mgf1_hash = HashAlgorithm::Sha1;

  // The message hash and the parameters of an RSASSA-PSS
  // AlgorithmIdentifier (RFC 4055 defaults: SHA-1, MGF1-SHA-1, salt 20).
  struct Parsed;
  static Result<Parsed> parse(const der::Element* parameters);
  bool operator==(const PssParams&) const = default;
};

struct SignatureScheme {
  enum class Kind { RsaPkcs1, RsaPss, Ecdsa, Ed25519 };
  Kind kind = Kind::RsaPkcs1;
  PssParams pss;  // RsaPss only

  struct Read;
  // The scheme and, when the identifier names one, the hash.
  static Result<Read> from_algorithm_identifier(const der::Element& identifier);
  bool operator==(const SignatureScheme&) const = default;
};

struct PssParams::Parsed {
  HashAlgorithm hash = HashAlgorithm::Sha1;
  PssParams params;
};

struct SignatureScheme::Read {
  SignatureScheme scheme;
  std::optional<HashAlgorithm> hash;
};

struct SignatureAlgorithmRow {
  std::string_view oid;
  SignatureScheme::Kind scheme;
  HashAlgorithm hash;
};

// The 27 signature algorithm identifiers, searched from the top.
extern const SignatureAlgorithmRow kSignatureAlgorithms[27];

// true when the signature verifies over the digest, false when it does not
// (or cannot be decoded, or the scheme does not fit the key); an error
// when the key or algorithm cannot be used at all.
Result<bool> verify_signature(const KeyAlgorithm& key, const SignatureScheme& scheme, HashAlgorithm hash,
                              base::ByteSpan digest, base::ByteSpan signature, Notes& notes);
Result<bool> verify_signature_quietly(const KeyAlgorithm& key, const SignatureScheme& scheme, HashAlgorithm hash,
                                      base::ByteSpan digest, base::ByteSpan signature);
// Ed25519, which signs the message itself.
Result<bool> verify_message(const KeyAlgorithm& key, const SignatureScheme& scheme, base::ByteSpan message,
                            base::ByteSpan signature);

// r followed by s, each of field_bytes, from DER (leniently) or raw.
std::optional<base::ByteVec> decode_ecdsa_signature(base::ByteSpan value, std::size_t field_bytes, Notes& notes);

// A certificate store's raw signature as the value a CMS signature needs.
Result<base::ByteVec> signature_from_store(const KeyAlgorithm& key, base::ByteSpan raw);

}  // namespace vl::sign::keys
