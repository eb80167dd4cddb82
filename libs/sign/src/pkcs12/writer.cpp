/*
 * Builds a password-protected PKCS #12 file from an Identity. The public write supplies
 * random_bytes to detail::write, which encrypts the certificates and the private key separately
 * through pbes2_encrypt, wraps each in its own ContentInfo and puts a MAC over both. Random values
 * are drawn in a fixed order: salt and IV for the certificates, salt and IV for the key, then the
 * MAC salt, each 16 bytes.
 */
#include "pkcs12/writer.hpp"

#include <openssl/crypto.h>

#include "ossl.hpp"
#include "platform/os_random.hpp"
#include "sign/der_writer.hpp"

namespace vl::sign::pkcs12 {
namespace {

// Used for PBKDF2 and for the MAC key, and also written into the file beside each, so the stored
// count stays equal to the one used.
constexpr std::uint32_t kIterations = 2048;

// bmp_password ends its output with a two-byte terminator, which is cut off here: the text Ab
// comes as six bytes and leaves four.
base::ByteVec bmp_string(std::string_view text) {
  base::ByteVec units = bmp_password(text);
  units.resize(units.size() - 2);  // no terminator in a BMPString
  return der::encode_tagged(der::tag::kBmpString, units);
}

Result<base::ByteVec> aes256_cbc_encrypt(base::ByteSpan key, base::ByteSpan iv, base::ByteSpan plain) {
  sign::detail::CipherCtxPtr ctx(libcrypto().EVP_CIPHER_CTX_new());
  // Padding adds 1 to 16 bytes: 20 bytes of input get a 36-byte buffer, of which the final resize
  // keeps 32.
  base::ByteVec out(plain.size() + 16);
  int len = 0;
  int final_len = 0;
  const bool ok =
      ctx &&
      libcrypto().EVP_EncryptInit_ex(ctx.get(), libcrypto().EVP_aes_256_cbc(), nullptr, key.data(), iv.data()) == 1 &&
      libcrypto().EVP_EncryptUpdate(ctx.get(), out.data(), &len, plain.data(), static_cast<int>(plain.size())) == 1 &&
      libcrypto().EVP_EncryptFinal_ex(ctx.get(), out.data() + len, &final_len) == 1;
  if (!ok) return base::err(Error::failed("AES"));
  out.resize(static_cast<std::size_t>(len + final_len));
  return out;
}

}  // namespace

Result<base::ByteVec> random_bytes(std::size_t count) {
  base::ByteVec out(count);
  if (!platform::random_bytes(out))
    return base::err(Error::failed("no randomness: " + sign::detail::last_error_text()));
  return out;
}

Result<base::ByteVec> write(const Identity& identity, std::string_view password) {
  return detail::write(identity, password, random_bytes);
}

namespace detail {

// Returns a SEQUENCE of algorithm and ciphertext, the EncryptedPrivateKeyInfo form; write uses it
// unchanged for the key and takes it apart for the certificates. The password goes in as its plain
// bytes here, unlike the MAC key, which is derived from bmp_password.
Result<base::ByteVec> pbes2_encrypt(std::string_view password, base::ByteSpan plaintext, const RandomSource& random) {
  VL_TRY(const base::ByteVec salt, random(16));
  VL_TRY(const base::ByteVec iv, random(16));
  VL_TRY(base::ByteVec key, pbkdf2(HashAlgorithm::Sha256, base::as_bytes(password), salt, kIterations, 32));
  // The result is unwrapped only after the key is wiped, so a failed encryption cannot return
  // early and skip the wipe.
  auto ciphertext = aes256_cbc_encrypt(key, iv, plaintext);
  libcrypto().OPENSSL_cleanse(key.data(), key.size());
  VL_TRY(const base::ByteVec encrypted, std::move(ciphertext));
  // Has to be named: PBKDF2 parameters without a PRF mean HMAC with SHA-1, and a reader would
  // derive another key.
  const base::ByteVec prf = der::encode_algorithm_identifier("1.2.840.113549.2.9", der::encode_null());
  const base::ByteVec kdf =
      der::encode_sequence({der::encode_oid("1.2.840.113549.1.5.12"),
                            der::encode_sequence({der::encode_octet_string(salt), der::encode_u64(kIterations), prf})});
  const base::ByteVec scheme =
      der::encode_sequence({der::encode_oid("2.16.840.1.101.3.4.1.42"), der::encode_octet_string(iv)});
  const base::ByteVec algorithm =
      der::encode_sequence({der::encode_oid("1.2.840.113549.1.5.13"), der::encode_sequence({kdf, scheme})});
  return der::encode_sequence({algorithm, der::encode_octet_string(encrypted)});
}

// attributes is ignored when with_attributes is false. write passes false for chain certificates,
// since a shared key id would make each of them claim the private key.
base::ByteVec cert_bag(base::ByteSpan attributes, const x509::Certificate& certificate, bool with_attributes) {
  const base::ByteVec value = der::encode_sequence(
      {der::encode_oid("1.2.840.113549.1.9.22.1"), der::encode_explicit(0, der::encode_octet_string(certificate.der))});
  std::vector<base::ByteVec> parts{der::encode_oid("1.2.840.113549.1.12.10.1.3"), der::encode_explicit(0, value)};
  if (with_attributes) parts.emplace_back(attributes.begin(), attributes.end());
  return der::encode_sequence(parts);
}

Result<base::ByteVec> write(const Identity& identity, std::string_view password, const RandomSource& random) {
  // A label that links the certificate bag to the key bag; the reader compares it and does not
  // recompute the hash.
  const base::ByteVec local_key_id = digest(HashAlgorithm::Sha1, {identity.certificate.der});
  std::vector<base::ByteVec> attributes{der::encode_sequence(
      {der::encode_oid("1.2.840.113549.1.9.21"), der::encode_set_of({der::encode_octet_string(local_key_id)})})};
  if (identity.friendly_name)
    attributes.push_back(der::encode_sequence(
        {der::encode_oid("1.2.840.113549.1.9.20"), der::encode_set_of({bmp_string(*identity.friendly_name)})}));
  const base::ByteVec attribute_set = der::encode_set_of(attributes);

  std::vector<base::ByteVec> cert_bags{cert_bag(attribute_set, identity.certificate, true)};
  for (const auto& c : identity.chain) cert_bags.push_back(cert_bag(attribute_set, c, false));
  VL_TRY(const base::ByteVec encrypted_certs, pbes2_encrypt(password, der::encode_sequence(cert_bags), random));
  // EncryptedContentInfo wants the ciphertext as a primitive [0] field instead of an OCTET STRING,
  // so the structure is split and the ciphertext retagged. pbes2_encrypt returns exactly two
  // parts, which makes indexes 0 and 1 valid.
  VL_TRY(const der::Element epki, der::parse(encrypted_certs));
  VL_TRY(const auto epki_parts, epki.children());
  const base::ByteVec eci = der::encode_sequence(
      {der::encode_oid("1.2.840.113549.1.7.1"), base::ByteVec(epki_parts[0].raw.begin(), epki_parts[0].raw.end()),
       der::encode_tagged(der::tag::context_primitive(0), epki_parts[1].contents)});
  const base::ByteVec cert_info =
      der::encode_sequence({der::encode_oid("1.2.840.113549.1.7.6"),
                            der::encode_explicit(0, der::encode_sequence({der::encode_u64(0), eci}))});

  VL_TRY(const base::ByteVec shrouded, pbes2_encrypt(password, identity.private_key.pkcs8_der(), random));
  const base::ByteVec key_bag = der::encode_sequence(
      {der::encode_oid("1.2.840.113549.1.12.10.1.2"), der::encode_explicit(0, shrouded), attribute_set});
  const base::ByteVec key_info =
      der::encode_sequence({der::encode_oid("1.2.840.113549.1.7.1"),
                            der::encode_explicit(0, der::encode_octet_string(der::encode_sequence({key_bag})))});

  // These exact bytes go into both the HMAC and the file; any difference between the two would
  // make verify_mac fail.
  const base::ByteVec auth_safe = der::encode_sequence({cert_info, key_info});
  VL_TRY(const base::ByteVec mac_salt, random(16));
  const base::ByteVec mac_key = derive_key(HashAlgorithm::Sha256, bmp_password(password), mac_salt, 3, kIterations, 32);
  VL_TRY(const base::ByteVec mac, hmac(HashAlgorithm::Sha256, mac_key, auth_safe));
  const base::ByteVec mac_data = der::encode_sequence(
      {der::encode_sequence({hash_algorithm_identifier(HashAlgorithm::Sha256), der::encode_octet_string(mac)}),
       der::encode_octet_string(mac_salt), der::encode_u64(kIterations)});
  return der::encode_sequence({der::encode_u64(3),
                               der::encode_sequence({der::encode_oid("1.2.840.113549.1.7.1"),
                                                     der::encode_explicit(0, der::encode_octet_string(auth_safe))}),
                               mac_data});
}

}  // namespace detail
}  // namespace vl::sign::pkcs12
