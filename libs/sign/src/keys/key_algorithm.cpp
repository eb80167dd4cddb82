/*
 * Translates public keys between their SubjectPublicKeyInfo encoding and a KeyAlgorithm value, and
 * derives names and key-store kinds from that value. The kind decides which fields carry the key:
 * modulus and exponent for RSA, point for Ed25519 and the curves, and the untouched encoding for
 * Other. An algorithm or curve the library does not know is therefore still a readable key that
 * can be written out again, while broken DER is an error.
 */
#include "sign/key_algorithm.hpp"

#include "keys/curves.hpp"
#include "sign/der_writer.hpp"

namespace vl::sign {
namespace {

using Kind = KeyAlgorithm::Kind;

// The whole raw element is copied, so to_spki can give back the same bytes and subject_public_key
// can look inside them later.
KeyAlgorithm other(std::string description, const der::Element& spki) {
  KeyAlgorithm k;
  k.kind = Kind::Other;
  k.description = std::move(description);
  k.spki.assign(spki.raw.begin(), spki.raw.end());
  return k;
}

base::ByteVec rsa_public_key(const KeyAlgorithm& k) {
  return der::encode_sequence({der::encode_integer_bytes(k.modulus), der::encode_integer_bytes(k.exponent)});
}

}  // namespace

// Splits the SEQUENCE into algorithm identifier and BIT STRING, then fills the fields for the kind
// found. Points are copied as they stand; whether they lie on the curve is not tested here.
Result<KeyAlgorithm> KeyAlgorithm::from_spki(const der::Element& spki) {
  VL_TRY(const auto parts, spki.children());
  if (parts.size() != 2) return base::err(Error::malformed("SubjectPublicKeyInfo"));
  VL_TRY(const auto alg, parts[0].children());
  if (alg.empty()) return base::err(Error::malformed("key algorithm"));
  VL_TRY(const std::string oid, alg[0].oid_text());
  VL_TRY(const base::ByteSpan key, parts[1].bit_string());
  KeyAlgorithm k;
  if (oid == oids::kEd25519) {
    k.kind = Kind::Ed25519;
    k.point.assign(key.begin(), key.end());
    return k;
  }
  if (oid == oids::kRsaEncryption) {
    VL_TRY(const der::Element rsa, der::parse(key));
    VL_TRY(const auto ints, rsa.children());
    if (ints.size() != 2) return base::err(Error::malformed("RSAPublicKey"));
    const auto n = der::unsigned_bytes(ints[0].contents);
    const auto e = der::unsigned_bytes(ints[1].contents);
    k.kind = Kind::Rsa;
    k.modulus.assign(n.begin(), n.end());
    k.exponent.assign(e.begin(), e.end());
    return k;
  }
  if (oid != oids::kEcPublicKey) return other("public key algorithm " + oid, spki);
  // Without parameters the curve has no name to report, so the description carries a question
  // mark.
  if (alg.size() < 2) return other("elliptic curve ?", spki);
  VL_TRY(const std::string curve, alg[1].oid_text());
  // The table lookup decides what counts as known: a curve outside it keeps its OID in the
  // description.
  const detail::CurveInfo* info = detail::curve_by_oid(curve);
  if (!info) return other("elliptic curve " + curve, spki);
  k.kind = info->kind;
  k.point.assign(key.begin(), key.end());
  return k;
}

base::ByteVec KeyAlgorithm::to_spki() const {
  switch (kind) {
    case Kind::Rsa:
      // RSA identifiers carry an explicit NULL parameter, Ed25519 ones have no parameters at all,
      // and the EC ones in the default branch carry the curve's OID there.
      return der::encode_sequence({der::encode_algorithm_identifier(oids::kRsaEncryption, der::encode_null()),
                                   der::encode_bit_string(rsa_public_key(*this))});
    case Kind::Ed25519:
      return der::encode_sequence({der::encode_algorithm_identifier(oids::kEd25519), der::encode_bit_string(point)});
    case Kind::Other: return spki;
    // What is left are the curve kinds, each of which must have a row in the curve table, as info
    // is used unchecked.
    default: {
      const detail::CurveInfo* info = detail::curve_by_kind(kind);
      return der::encode_sequence(
          {der::encode_sequence({der::encode_oid(oids::kEcPublicKey), der::encode_oid(info->oid)}),
           der::encode_bit_string(point)});
    }
  }
}

// Gives the contents of the BIT STRING alone, without the algorithm around it. For Other they are
// dug out of the stored encoding, and an encoding that cannot be read yields an empty vector
// instead of an error.
base::ByteVec KeyAlgorithm::subject_public_key() const {
  switch (kind) {
    case Kind::Rsa: return rsa_public_key(*this);
    case Kind::Other: {
      auto next = der::read_next(spki);
      if (!next.ok()) return {};
      auto parts = next->element.children();
      if (!parts.ok() || parts->size() < 2) return {};
      auto bits = (*parts)[1].bit_string();
      if (!bits.ok()) return {};
      return {bits->begin(), bits->end()};
    }
    default: return point;
  }
}

std::string KeyAlgorithm::name() const {
  switch (kind) {
    // The size is counted in whole bytes of the stored modulus: 256 bytes give "RSA 2048-bit".
    case Kind::Rsa: return "RSA " + std::to_string(8 * modulus.size()) + "-bit";
    case Kind::P256: return "ECDSA P-256";
    case Kind::P384: return "ECDSA P-384";
    case Kind::P521: return "ECDSA P-521";
    case Kind::BrainpoolP256r1: return "ECDSA brainpoolP256r1";
    case Kind::BrainpoolP384r1: return "ECDSA brainpoolP384r1";
    case Kind::BrainpoolP512r1: return "ECDSA brainpoolP512r1";
    case Kind::Ed25519: return "Ed25519";
    case Kind::Other: return "unsupported (" + description + ")";
  }
  return {};
}

// Only RSA, P-256 and P-384 have a counterpart; the other kinds give nothing. RSA carries 0
// because its size is not part of the kind.
std::optional<StoreKeyKind> KeyAlgorithm::store_kind() const {
  switch (kind) {
    case Kind::Rsa: return StoreKeyKind{StoreKeyKind::Family::Rsa, 0};
    case Kind::P256: return StoreKeyKind{StoreKeyKind::Family::Ecdsa, 256};
    case Kind::P384: return StoreKeyKind{StoreKeyKind::Family::Ecdsa, 384};
    default: return std::nullopt;
  }
}

}  // namespace vl::sign
