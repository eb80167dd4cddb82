/*
 * Builds a DER-encoded CMS SignedData with one signer. build_signed_data encodes the signed
 * attributes, has the key sign them, then wraps signer, certificates and optional content from the
 * inside out; build_detached is the same path with no content. The order matters: the attributes
 * must be complete before signing, and afterwards their outer tag is the one octet that may
 * change.
 */
#include "sign/cms.hpp"
#include "sign/der_writer.hpp"

namespace vl::sign::cms {
namespace {

// Drops one leading zero octet of the stored contents before encoding again, so a serial held as
// 00 FF reaches the encoder as FF.
base::ByteVec serial_integer(const x509::Certificate& c) {
  return der::encode_integer_bytes(der::unsigned_bytes(c.serial));
}

// signingCertificateV2 (RFC 5035): one ESSCertIDv2 with the default
// SHA-256 hash left out, naming the issuer and serial.
base::ByteVec signing_certificate_v2(const x509::Certificate& signer) {
  // The hash covers the whole certificate encoding, its signature included, so it pins this exact
  // certificate and not just its key.
  const base::ByteVec cert_hash = digest(HashAlgorithm::Sha256, {signer.der});
  // A GeneralName holding a directory name carries tag [4], and the tag is explicit because Name
  // is a CHOICE.
  const base::ByteVec general_names = der::encode_sequence({der::encode_explicit(4, signer.issuer.der)});
  const base::ByteVec issuer_serial = der::encode_sequence({general_names, serial_integer(signer)});
  const base::ByteVec cert_id = der::encode_sequence({der::encode_octet_string(cert_hash), issuer_serial});
  return der::encode_sequence({der::encode_sequence({cert_id})});
}

}  // namespace

Error field_error(std::string_view field) { return Error::malformed("CMS: " + std::string(field)); }

// The value must already be a complete DER element: it goes into the SET as it stands, as the
// attribute's single value.
base::ByteVec attribute(std::string_view oid, base::ByteSpan value) {
  return der::encode_sequence({der::encode_oid(oid), der::encode_tagged(der::tag::kSet, value)});
}

// The caller passes message_digest already computed with the given hash. It is not recomputed or
// compared here, even when content is embedded.
Result<base::ByteVec> build_signed_data(const keys::PrivateKey& key, const x509::Certificate& signer,
                                        const std::vector<x509::Certificate>& chain, HashAlgorithm hash,
                                        base::ByteSpan message_digest, std::string_view content_type,
                                        std::optional<base::ByteSpan> content) {
  VL_TRY(const base::ByteVec type_oid, der::encode_oid_text(content_type));
  base::ByteVec signed_attrs = der::encode_set_of({
      attribute(oids::kContentType, type_oid),
      attribute(oids::kMessageDigest, der::encode_octet_string(message_digest)),
      attribute(oids::kSigningCertificateV2, signing_certificate_v2(signer)),
  });
  VL_TRY(const base::ByteVec signature, key.sign(hash, signed_attrs));
  // Signed as a SET, stored as [0] IMPLICIT: same length octets.
  signed_attrs[0] = static_cast<std::uint8_t>(der::tag::context(0));

  const base::ByteVec digest_algorithm = hash_algorithm_identifier(hash);
  const base::ByteVec sid = der::encode_sequence({signer.issuer.der, serial_integer(signer)});
  const base::ByteVec signer_info =
      der::encode_sequence({der::encode_u64(1), sid, digest_algorithm, signed_attrs, key.signature_algorithm(hash),
                            der::encode_octet_string(signature)});

  // The signer's certificate comes first. A chain entry with identical bytes is skipped, so a
  // chain that includes the signer does not store it twice.
  base::ByteVec certificates = signer.der;
  for (const x509::Certificate& c : chain)
    if (c.der != signer.der) certificates.insert(certificates.end(), c.der.begin(), c.der.end());

  // Without content the sequence holds the type alone, which is how a detached signature is
  // recognised.
  std::vector<base::ByteVec> encap{type_oid};
  if (content) encap.push_back(der::encode_explicit(0, der::encode_octet_string(*content)));

  const base::ByteVec signed_data = der::encode_sequence({
      der::encode_u64(1),
      der::encode_tagged(der::tag::kSet, digest_algorithm),
      der::encode_sequence(encap),
      der::encode_tagged(der::tag::context(0), certificates),
      der::encode_tagged(der::tag::kSet, signer_info),
  });
  return der::encode_sequence({der::encode_oid(oids::kSignedData), der::encode_explicit(0, signed_data)});
}

Result<base::ByteVec> build_detached(const keys::PrivateKey& key, const x509::Certificate& signer,
                                     const std::vector<x509::Certificate>& chain, HashAlgorithm hash,
                                     base::ByteSpan message_digest) {
  return build_signed_data(key, signer, chain, hash, message_digest, oids::kData, std::nullopt);
}

}  // namespace vl::sign::cms
