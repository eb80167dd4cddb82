// The public key of a certificate, by algorithm: read from and written to a
// SubjectPublicKeyInfo, named for display and compared. Keys the library
// cannot use are kept as Other so that their certificate still reads.
#pragma once

#include <optional>
#include <string>

#include "base/bytes.hpp"
#include "sign/der.hpp"

namespace vl::sign {

// How a store key signs: RSA, or ECDSA on a curve of this many bits.
struct StoreKeyKind {
  enum class Family { Rsa, Ecdsa };
  Family family = Family::Rsa;
  unsigned curve_bits = 0;  // Ecdsa: 256 or 384
  bool operator==(const StoreKeyKind&) const = default;
};

struct KeyAlgorithm {
  enum class Kind { Rsa, P256, P384, P521, BrainpoolP256r1, BrainpoolP384r1, BrainpoolP512r1, Ed25519, Other };

  Kind kind = Kind::Other;
  base::ByteVec modulus;    // Rsa: big-endian, without the DER sign octet
  base::ByteVec exponent;   // Rsa
  base::ByteVec point;      // the EC curves: the point as found; Ed25519: the key bytes
  std::string description;  // Other: "public key algorithm {oid}" or "elliptic curve {oid}"
  base::ByteVec spki;       // Other: the whole SubjectPublicKeyInfo

  static Result<KeyAlgorithm> from_spki(const der::Element& spki);
  base::ByteVec to_spki() const;
  // The subjectPublicKey BIT STRING contents; empty for a damaged Other.
  base::ByteVec subject_public_key() const;
  // "RSA 2048-bit", "ECDSA P-256", "unsupported (elliptic curve 1.3.132.0.10)".
  std::string name() const;
  std::optional<StoreKeyKind> store_kind() const;

  bool operator==(const KeyAlgorithm&) const = default;
};

namespace oids {
inline constexpr std::string_view kRsaEncryption = "1.2.840.113549.1.1.1";
inline constexpr std::string_view kEcPublicKey = "1.2.840.10045.2.1";
inline constexpr std::string_view kEd25519 = "1.3.101.112";
inline constexpr std::string_view kP256 = "1.2.840.10045.3.1.7";
inline constexpr std::string_view kP384 = "1.3.132.0.34";
}  // namespace oids

}  // namespace vl::sign
