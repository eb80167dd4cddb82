/*
 * Holds private keys and signs with them. from_pkcs8 parses a key, checks it and derives its
 * public half, while external wraps a signer that keeps the key elsewhere; both put the secret
 * side into a shared Material. sign hashes the message and passes the digest to sign_digest, which
 * uses OpenSSL for RSA and sign_deterministic for the two curves. An external signer branches off
 * before the hashing, as it receives the message itself.
 */
#include "sign/private_key.hpp"

#include <openssl/crypto.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>

#include "keys/curves.hpp"
#include "sign/der_writer.hpp"
#include "sign/signature.hpp"

namespace vl::sign::keys {

// The secret half of a key. The signer tells which fields are filled: rsa for RSA, scalar and
// group for the curves, external for an outside signer. pkcs8 holds the encoding the key was read
// from and stays empty for external keys.
struct PrivateKey::Material {
  enum class Signer { Rsa, P256, P384, External };
  Signer signer = Signer::External;
  detail::PkeyPtr rsa;
  base::ByteVec scalar;
  detail::EcGroupPtr group;  // made once per key: making it costs more than a signature
  base::ByteVec pkcs8;
  std::shared_ptr<const ExternalSigner> external;

  // Wipes the two buffers that hold the secret as plain bytes before their memory is released; the
  // OpenSSL objects are freed by their own deleters.
  ~Material() {
    libcrypto().OPENSSL_cleanse(scalar.data(), scalar.size());
    libcrypto().OPENSSL_cleanse(pkcs8.data(), pkcs8.size());
  }
};

namespace {

using Kind = KeyAlgorithm::Kind;

// An EC secret scalar of the curve's width: shorter encodings (a leading
// zero left out by the writer) are padded, down to 24 bytes.
Result<base::ByteVec> ec_scalar(base::ByteSpan raw, const detail::CurveInfo& curve, const EC_GROUP* group) {
  const std::size_t width = curve.field_bytes;
  if (raw.size() > width || raw.size() < 24) return base::err(Error::malformed(std::string(curve.key_name)));
  // A 31-byte scalar for P-256 gets one zero byte in front, which leaves its value unchanged and
  // gives the fixed width used from here on.
  base::ByteVec scalar(width - raw.size(), 0);
  scalar.insert(scalar.end(), raw.begin(), raw.end());
  if (!detail::scalar_in_range(group, scalar)) return base::err(Error::malformed(std::string(curve.key_name)));
  return scalar;
}

// The curve named in the algorithm identifier comes first. Only when that has no parameters is the
// optional [0] field inside the ECPrivateKey searched, and a key with neither is malformed.
Result<std::string> ec_curve(const std::vector<der::Element>& alg, const std::vector<der::Element>& ec) {
  if (alg.size() >= 2) return alg[1].oid_text();
  for (const der::Element& e : ec) {
    if (e.tag != der::tag::context(0)) continue;
    VL_TRY(const der::Element oid, der::inner(e));
    return oid.oid_text();
  }
  return base::err(Error::malformed("EC curve"));
}

// From the RSAPrivateKey inside the PKCS #8 wrapping, named as RSA: OpenSSL
// then tries its RSA decoder alone, where a key of unnamed type is offered
// to every decoder it has. The whole wrapping is the fallback, read afresh.
detail::PkeyPtr rsa_pair(base::ByteSpan pkcs8, base::ByteSpan rsa_private_key) {
  const unsigned char* p = rsa_private_key.data();
  detail::PkeyPtr pair(
      libcrypto().d2i_PrivateKey(EVP_PKEY_RSA, nullptr, &p, static_cast<long>(rsa_private_key.size())));
  if (pair) return pair;
  // Drops the errors of the first attempt, so that a message built after the second one does not
  // report them.
  libcrypto().ERR_clear_error();
  p = pkcs8.data();
  return detail::PkeyPtr(libcrypto().d2i_AutoPrivateKey(nullptr, &p, static_cast<long>(pkcs8.size())));
}

}  // namespace

// Reads the outer structure, then branches on the algorithm OID. The material is attached to the
// key at the very end, so an early return leaves no half-filled key behind.
Result<PrivateKey> PrivateKey::from_pkcs8(base::ByteSpan der_bytes) {
  VL_TRY(const der::Element info, der::parse(der_bytes));
  VL_TRY(const auto parts, info.children());
  // Version, algorithm and private key are required in that order; further fields, such as
  // attributes, are ignored.
  if (parts.size() < 3) return base::err(Error::malformed("PrivateKeyInfo"));
  VL_TRY(const auto alg, parts[1].children());
  if (alg.empty()) return base::err(Error::malformed("key algorithm"));
  VL_TRY(const std::string oid, alg[0].oid_text());
  VL_CHECK(der::expect_tag(parts[2], der::tag::kOctetString, "private key"));
  const base::ByteSpan inner = parts[2].contents;

  auto material = std::make_shared<Material>();
  // The input is kept byte for byte, since pkcs8_der returns it and operator== compares it.
  material->pkcs8.assign(der_bytes.begin(), der_bytes.end());
  PrivateKey key;
  if (oid == oids::kRsaEncryption) {
    VL_TRY(const der::Element rsa, der::parse(inner));
    VL_TRY(const auto ints, rsa.children());
    // The first three integers are version, modulus and public exponent, hence the indices 1 and 2
    // below.
    if (ints.size() < 3) return base::err(Error::malformed("RSAPrivateKey"));
    const auto n = der::unsigned_bytes(ints[1].contents);
    const auto e = der::unsigned_bytes(ints[2].contents);
    detail::PkeyPtr pair = rsa_pair(der_bytes, inner);
    // The fallback decoder in rsa_pair picks the key type itself, so the result has to be checked
    // for being RSA.
    if (!pair || libcrypto().EVP_PKEY_get_base_id(pair.get()) != EVP_PKEY_RSA)
      return base::err(Error::malformed("RSA private key: " + detail::last_error_text()));
    // OpenSSL accepts 1024-bit keys; signatures with them are breakable.
    const int bits = libcrypto().EVP_PKEY_get_bits(pair.get());
    if (bits < 2048) return base::err(Error::malformed("RSA private key: modulus too small"));
    if (bits > 8192) return base::err(Error::malformed("RSA private key: modulus too large"));
    material->signer = Material::Signer::Rsa;
    material->rsa = std::move(pair);
    key.public_key_.kind = Kind::Rsa;
    key.public_key_.modulus.assign(n.begin(), n.end());
    key.public_key_.exponent.assign(e.begin(), e.end());
  } else if (oid == oids::kEcPublicKey) {
    VL_TRY(const der::Element ec, der::parse(inner));
    VL_TRY(const auto ec_parts, ec.children());
    if (ec_parts.size() < 2) return base::err(Error::malformed("ECPrivateKey"));
    VL_CHECK(der::expect_tag(ec_parts[1], der::tag::kOctetString, "EC private key"));
    VL_TRY(const std::string curve, ec_curve(alg, ec_parts));
    // Signing is limited to these two curves, though the curve table used for verification knows
    // more. The test also settles the choice between two signers further down.
    if (curve != oids::kP256 && curve != oids::kP384) return base::err(Error::unsupported("elliptic curve " + curve));
    const detail::CurveInfo* info = detail::curve_by_oid(curve);
    material->group = detail::group_of(*info);
    const EC_GROUP* group = material->group.get();
    // The group must exist by now, as the scalar is checked against its order.
    VL_TRY(material->scalar, ec_scalar(ec_parts[1].contents, *info, group));
    detail::BnPtr d = detail::bn_from(material->scalar);
    material->signer = info->kind == Kind::P256 ? Material::Signer::P256 : Material::Signer::P384;
    key.public_key_.kind = info->kind;
    // The public point is computed from the scalar. A public key stored in the file is not
    // consulted, so a wrong one there cannot produce a mismatched pair.
    key.public_key_.point = detail::public_point(group, d.get());
  } else {
    return base::err(Error::unsupported("private key algorithm " + oid));
  }
  key.material_ = std::move(material);
  return key;
}

// The signer field keeps its default of External, which is what sends sign to the outside signer.
// The public key is taken as the caller gives it.
PrivateKey PrivateKey::external(std::shared_ptr<const ExternalSigner> signer, KeyAlgorithm public_key) {
  auto material = std::make_shared<Material>();
  material->external = std::move(signer);
  PrivateKey key;
  key.material_ = std::move(material);
  key.public_key_ = std::move(public_key);
  return key;
}

// Empty for an external key and for one that was never filled.
base::ByteSpan PrivateKey::pkcs8_der() const { return material_ ? base::ByteSpan(material_->pkcs8) : base::ByteSpan{}; }

HashAlgorithm PrivateKey::default_hash() const {
  return public_key_.kind == Kind::P384 ? HashAlgorithm::Sha384 : HashAlgorithm::Sha256;
}

// Finds the identifier that goes with a signature made by this key, by searching the table shared
// with the reading side.
base::ByteVec PrivateKey::signature_algorithm(HashAlgorithm hash) const {
  const bool rsa = public_key_.kind == Kind::Rsa;
  const auto scheme = rsa ? SignatureScheme::Kind::RsaPkcs1 : SignatureScheme::Kind::Ecdsa;
  // These are the SHA-256 identifiers, which remain in place when the table has no row for the
  // hash.
  std::string_view oid = rsa ? "1.2.840.113549.1.1.11" : "1.2.840.10045.4.3.2";
  for (const auto& row : kSignatureAlgorithms) {
    if (row.scheme == scheme && row.hash == hash) {
      oid = row.oid;
      // Stopping at the first match matters: ECDSA with SHA-256 has two rows, and the earlier one
      // stands for the DER form of r and s that sign_deterministic writes. The later one stands
      // for plain values.
      break;
    }
  }
  if (rsa) return der::encode_algorithm_identifier(oid, der::encode_null());
  return der::encode_algorithm_identifier(oid);
}

namespace {

// Weaker or less common digests can still be named by the library, but new signatures are limited
// to these three.
bool signing_hash(HashAlgorithm hash) {
  return hash == HashAlgorithm::Sha256 || hash == HashAlgorithm::Sha384 || hash == HashAlgorithm::Sha512;
}

}  // namespace

Result<base::ByteVec> PrivateKey::sign(HashAlgorithm hash, base::ByteSpan message) const {
  if (!signing_hash(hash)) return base::err(Error::unsupported(std::string(hash_name(hash)) + " for new signatures"));
  // An external signer gets the whole message and does its own hashing. A key without material
  // goes on to sign_digest, which refuses it.
  if (material_ && material_->signer == Material::Signer::External) return material_->external->sign(hash, message);
  return sign_digest(hash, digest(hash, {message}));
}

// Expects a digest already made with the given hash. External keys are refused because their
// signer is only ever handed whole messages.
Result<base::ByteVec> PrivateKey::sign_digest(HashAlgorithm hash, base::ByteSpan digest) const {
  if (!signing_hash(hash)) return base::err(Error::unsupported(std::string(hash_name(hash)) + " for new signatures"));
  if (!material_ || material_->signer == Material::Signer::External)
    return base::err(Error::unsupported("signing a digest with an external key"));
  if (material_->signer == Material::Signer::Rsa) {
    detail::PkeyCtxPtr ctx(libcrypto().EVP_PKEY_CTX_new(material_->rsa.get(), nullptr));
    std::size_t len = 0;
    bool ok = ctx && libcrypto().EVP_PKEY_sign_init(ctx.get()) == 1 &&
              libcrypto().EVP_PKEY_CTX_set_rsa_padding(ctx.get(), RSA_PKCS1_PADDING) == 1 &&
              libcrypto().EVP_PKEY_CTX_set_signature_md(ctx.get(), detail::evp_md(hash)) == 1 &&
              libcrypto().EVP_PKEY_sign(ctx.get(), nullptr, &len, digest.data(), digest.size()) == 1;
    base::ByteVec out(len);
    ok = ok && libcrypto().EVP_PKEY_sign(ctx.get(), out.data(), &len, digest.data(), digest.size()) == 1;
    if (!ok) return base::err(Error::failed("RSA signing failed"));
    out.resize(len);
    return out;
  }
  const bool p256 = material_->signer == Material::Signer::P256;
  // The hash for the nonce follows the curve and not the message digest: a P-384 key signing a
  // SHA-512 digest still uses HMAC with SHA-384.
  return detail::sign_deterministic(material_->group.get(), material_->scalar, digest,
                                    p256 ? HashAlgorithm::Sha256 : HashAlgorithm::Sha384);
}

// Copies that share their material are equal at once. Otherwise external keys match only through
// the same signer object, and parsed keys only through identical PKCS #8 bytes, so one secret in
// two different encodings compares unequal.
bool PrivateKey::operator==(const PrivateKey& other) const {
  if (public_key_ != other.public_key_) return false;
  if (material_ == other.material_) return true;
  if (!material_ || !other.material_) return false;
  if (material_->external || other.material_->external) return material_->external == other.material_->external;
  return material_->pkcs8 == other.material_->pkcs8;
}

}  // namespace vl::sign::keys
