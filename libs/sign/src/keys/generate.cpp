// New keys for self-signed digital IDs. Both are built as PKCS #8 and read
// back, so a generated key is in every respect a key read from a file.
#include <openssl/crypto.h>
#include <openssl/x509.h>

#include "keys/curves.hpp"
#include "platform/os_random.hpp"
#include "sign/der_writer.hpp"
#include "sign/private_key.hpp"

namespace vl::sign::keys {

Result<PrivateKey> generate_rsa(unsigned bits) {
  if (bits != 2048 && bits != 3072 && bits != 4096)
    return base::err(Error::unsupported(std::to_string(bits) + "-bit RSA keys"));
  detail::PkeyPtr pair(libcrypto().EVP_PKEY_Q_keygen(nullptr, nullptr, "RSA", static_cast<std::size_t>(bits)));
  if (!pair) return base::err(Error::failed("RSA key generation failed"));
  std::unique_ptr<PKCS8_PRIV_KEY_INFO, detail::Deleter<&Libcrypto::PKCS8_PRIV_KEY_INFO_free>> info(
      libcrypto().EVP_PKEY2PKCS8(pair.get()));
  // With out null, i2d allocates the buffer itself, so it has to go back through OpenSSL's own
  // free; the clearing form is used because it holds the private key.
  unsigned char* out = nullptr;
  // A null info turns into -1, so a failed conversion and a failed encoding meet in the one check
  // below.
  const int len = info ? libcrypto().i2d_PKCS8_PRIV_KEY_INFO(info.get(), &out) : -1;
  if (len <= 0) return base::err(Error::failed("RSA key encoding failed"));
  base::ByteVec der(out, out + len);
  libcrypto().CRYPTO_clear_free(out, static_cast<std::size_t>(len), __FILE__, __LINE__);
  auto key = PrivateKey::from_pkcs8(der);
  // from_pkcs8 keeps its own copy of the bytes, so this one is wiped whether or not the parse
  // succeeded.
  libcrypto().OPENSSL_cleanse(der.data(), der.size());
  return key;
}

Result<PrivateKey> generate_p256() {
  const detail::CurveInfo* info = detail::curve_by_kind(KeyAlgorithm::Kind::P256);
  detail::EcGroupPtr group = detail::group_of(*info);
  base::ByteVec scalar(32);
  // A value that is zero or not below the order is drawn again. Reducing it modulo the order
  // instead would make some scalars likelier than others.
  do {
    if (!platform::random_bytes(scalar)) return base::err(Error::failed("no randomness: " + detail::last_error_text()));
  } while (!detail::scalar_in_range(group.get(), scalar));
  detail::BnPtr d = detail::bn_from(scalar);
  const base::ByteVec point = detail::public_point(group.get(), d.get());
  // The ECPrivateKey names no curve: from_pkcs8 finds it in the algorithm identifier outside. The
  // scalar keeps its full 32 bytes, leading zeros included.
  const base::ByteVec ec_key = der::encode_sequence(
      {der::encode_u64(1), der::encode_octet_string(scalar), der::encode_explicit(1, der::encode_bit_string(point))});
  base::ByteVec pkcs8 = der::encode_sequence(
      {der::encode_u64(0), der::encode_sequence({der::encode_oid(oids::kEcPublicKey), der::encode_oid(oids::kP256)}),
       der::encode_octet_string(ec_key)});
  // This has to come after both the point and the encoding, which are made from the scalar.
  libcrypto().OPENSSL_cleanse(scalar.data(), scalar.size());
  auto key = PrivateKey::from_pkcs8(pkcs8);
  libcrypto().OPENSSL_cleanse(pkcs8.data(), pkcs8.size());
  return key;
}

}  // namespace vl::sign::keys
