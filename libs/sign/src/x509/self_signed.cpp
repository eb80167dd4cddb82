/*
 * Creates a certificate signed with its own key. The fields are encoded into the part to be
 * signed, the key signs exactly those bytes, and the assembled result goes back through
 * Certificate::parse, so the returned fields are read from the encoding itself.
 */
#include "sign/self_signed.hpp"

#include "sign/der_writer.hpp"

namespace vl::sign::x509 {

base::ByteVec encode_extension(std::string_view oid, bool critical, base::ByteSpan value) {
  std::vector<base::ByteVec> parts{der::encode_oid(oid)};
  // DER leaves out a default value, so false is not written.
  if (critical) parts.push_back(der::encode_boolean(true));
  parts.push_back(der::encode_octet_string(value));
  return der::encode_sequence(parts);
}

Result<Certificate> create_self_signed(const Name& name, const keys::PrivateKey& key, const der::Time& start,
                                       std::uint32_t years, base::ByteSpan serial) {
  const HashAlgorithm hash = key.default_hash();
  const base::ByteVec algorithm = key.signature_algorithm(hash);
  der::Time end = start;
  end.year += years;
  const base::ByteVec spki = key.public_key().to_spki();
  // A ready-made BIT STRING: two content bytes, first 6 for the unused bits, then C0 with the top
  // two bits set. Extensions::apply reads it as 3.
  const base::ByteVec key_usage{0x03, 0x02, 0x06, 0xC0};
  const base::ByteVec ski = der::encode_octet_string(digest(HashAlgorithm::Sha1, {spki}));
  // Both purposes are in kDocumentSigningPurposes, so check_signing_use accepts the list.
  const base::ByteVec eku =
      der::encode_sequence({der::encode_oid("1.3.6.1.5.5.7.3.4"), der::encode_oid("1.2.840.113583.1.1.5")});
  const base::ByteVec extensions =
      der::encode_sequence({encode_extension("2.5.29.15", true, key_usage), encode_extension("2.5.29.14", false, ski),
                            encode_extension("2.5.29.37", false, eku)});
  // The same name stands as issuer and subject, and the algorithm must equal the one outside the
  // signed part. The leading 2 means version 3, which extensions require.
  const base::ByteVec tbs = der::encode_sequence({
      der::encode_explicit(0, der::encode_u64(2)),
      der::encode_integer_bytes(serial),
      algorithm,
      name.der,
      der::encode_sequence({der::encode_time(start), der::encode_time(end)}),
      name.der,
      spki,
      der::encode_explicit(3, extensions),
  });
  VL_TRY(const base::ByteVec signature, key.sign(hash, tbs));
  return Certificate::parse(der::encode_sequence({tbs, algorithm, der::encode_bit_string(signature)}));
}

}  // namespace vl::sign::x509
