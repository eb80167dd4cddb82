/*
 * Maps the algorithm identifiers found in signatures to a scheme and a digest.
 * from_algorithm_identifier looks in one fixed table first, then tries identifiers that name no
 * digest of their own, and hands PSS to PssParams::parse because its settings travel in the
 * parameters. PrivateKey::signature_algorithm searches the same table in the opposite direction.
 */
#include "sign/signature.hpp"

#include <limits>

namespace vl::sign::keys {
namespace {

using S = SignatureScheme::Kind;
using H = HashAlgorithm;

// Reads the digest from a nested algorithm identifier and ignores any parameters after the OID. A
// digest the library does not know is unsupported, not malformed.
Result<HashAlgorithm> pss_hash(const der::Element& identifier) {
  VL_TRY(const auto parts, identifier.children());
  if (parts.empty()) return base::err(Error::malformed("PSS hash"));
  VL_TRY(const std::string oid, parts[0].oid_text());
  const auto h = hash_from_oid(oid);
  if (!h) return base::err(Error::unsupported("digest " + oid));
  return *h;
}

}  // namespace

// The order matters to the search by scheme and digest, which takes the first match: the ECDSA
// rows for DER signatures must stay ahead of the plain ones that repeat their digests. Both groups
// read back as the same scheme. The array size is fixed, so it has to change along with the rows.
const SignatureAlgorithmRow kSignatureAlgorithms[27] = {
    {"1.2.840.113549.1.1.5", S::RsaPkcs1, H::Sha1},
    {"1.2.840.113549.1.1.14", S::RsaPkcs1, H::Sha224},
    {"1.2.840.113549.1.1.11", S::RsaPkcs1, H::Sha256},
    {"1.2.840.113549.1.1.12", S::RsaPkcs1, H::Sha384},
    {"1.2.840.113549.1.1.13", S::RsaPkcs1, H::Sha512},
    {"1.2.840.113549.1.1.15", S::RsaPkcs1, H::Sha512_224},
    {"1.2.840.113549.1.1.16", S::RsaPkcs1, H::Sha512_256},
    {"2.16.840.1.101.3.4.3.13", S::RsaPkcs1, H::Sha3_224},
    {"2.16.840.1.101.3.4.3.14", S::RsaPkcs1, H::Sha3_256},
    {"2.16.840.1.101.3.4.3.15", S::RsaPkcs1, H::Sha3_384},
    {"2.16.840.1.101.3.4.3.16", S::RsaPkcs1, H::Sha3_512},
    {"1.3.36.3.3.1.2", S::RsaPkcs1, H::Ripemd160},
    {"1.2.840.10045.4.1", S::Ecdsa, H::Sha1},
    {"1.2.840.10045.4.3.1", S::Ecdsa, H::Sha224},
    {"1.2.840.10045.4.3.2", S::Ecdsa, H::Sha256},
    {"1.2.840.10045.4.3.3", S::Ecdsa, H::Sha384},
    {"1.2.840.10045.4.3.4", S::Ecdsa, H::Sha512},
    {"2.16.840.1.101.3.4.3.9", S::Ecdsa, H::Sha3_224},
    {"2.16.840.1.101.3.4.3.10", S::Ecdsa, H::Sha3_256},
    {"2.16.840.1.101.3.4.3.11", S::Ecdsa, H::Sha3_384},
    {"2.16.840.1.101.3.4.3.12", S::Ecdsa, H::Sha3_512},
    // BSI TR-03111 plain ECDSA: the values are raw r and s.
    {"0.4.0.127.0.7.1.1.4.1.1", S::Ecdsa, H::Sha1},
    {"0.4.0.127.0.7.1.1.4.1.2", S::Ecdsa, H::Sha224},
    {"0.4.0.127.0.7.1.1.4.1.3", S::Ecdsa, H::Sha256},
    {"0.4.0.127.0.7.1.1.4.1.4", S::Ecdsa, H::Sha384},
    {"0.4.0.127.0.7.1.1.4.1.5", S::Ecdsa, H::Sha512},
    {"0.4.0.127.0.7.1.1.4.1.6", S::Ecdsa, H::Ripemd160},
};

// Starts from the defaults and overwrites only what the fields state. Absent parameters, or ones
// that are not a SEQUENCE, therefore yield the defaults and no error.
Result<PssParams::Parsed> PssParams::parse(const der::Element* parameters) {
  Parsed out;
  // 20 bytes is the standard's default salt length, and it stays in force when field [2] is left
  // out, even if a longer digest is named.
  out.params.salt_length = 20;
  if (!parameters || parameters->tag != der::tag::kSequence) return out;
  VL_TRY(const auto fields, parameters->children());
  // Fields are recognised by tag and not by position; tags other than 0, 1 and 2 are passed over.
  for (const der::Element& field : fields) {
    if (field.tag == der::tag::context(0)) {
      VL_TRY(const der::Element alg, der::inner(field));
      VL_TRY(out.hash, pss_hash(alg));
    } else if (field.tag == der::tag::context(1)) {
      VL_TRY(const der::Element mgf, der::inner(field));
      VL_TRY(const auto parts, mgf.children());
      std::string oid;
      if (!parts.empty()) {
        VL_TRY(oid, parts[0].oid_text());
      }
      if (oid != "1.2.840.113549.1.1.8")
        return base::err(Error::unsupported("PSS mask generation function other than MGF1"));
      // MGF1 has to name its own digest; it is not borrowed from field [0].
      if (parts.size() < 2) return base::err(Error::malformed("MGF1 hash"));
      VL_TRY(out.params.mgf1_hash, pss_hash(parts[1]));
    } else if (field.tag == der::tag::context(2)) {
      VL_TRY(const der::Element salt, der::inner(field));
      VL_TRY(const std::uint64_t v, salt.small_uint());
      // Matters where size_t is narrower than 64 bits, since the cast below would otherwise drop
      // the high part.
      if (v > std::numeric_limits<std::size_t>::max()) return base::err(Error::malformed("PSS salt length"));
      out.params.salt_length = static_cast<std::size_t>(v);
    }
  }
  return out;
}

// The digest is filled in only when the identifier settles it, by its table row or by the PSS
// parameters.
Result<SignatureScheme::Read> SignatureScheme::from_algorithm_identifier(const der::Element& identifier) {
  VL_TRY(const auto parts, identifier.children());
  if (parts.empty()) return base::err(Error::malformed("empty algorithm"));
  VL_TRY(const std::string oid, parts[0].oid_text());
  Read read;
  for (const auto& row : kSignatureAlgorithms) {
    if (row.oid == oid) {
      read.scheme.kind = row.scheme;
      read.hash = row.hash;
      return read;
    }
  }
  // This and the next two name a key type and no digest, so read.hash is left as it was
  // initialised.
  if (oid == "1.2.840.113549.1.1.1") {
    read.scheme.kind = Kind::RsaPkcs1;
  } else if (oid == "1.2.840.10045.2.1") {
    read.scheme.kind = Kind::Ecdsa;
  } else if (oid == "1.3.101.112") {
    read.scheme.kind = Kind::Ed25519;
  } else if (oid == "1.2.840.113549.1.1.10") {
    // The parameters are optional, so a null pointer asks for the defaults.
    VL_TRY(const auto pss, PssParams::parse(parts.size() > 1 ? &parts[1] : nullptr));
    read.scheme.kind = Kind::RsaPss;
    // The salt length and mask digest go into the scheme, while the message digest is returned
    // beside it, as for the table rows.
    read.scheme.pss = pss.params;
    read.hash = pss.hash;
  } else {
    return base::err(Error::unsupported("signature algorithm " + oid));
  }
  return read;
}

}  // namespace vl::sign::keys
