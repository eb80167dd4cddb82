// A key that can sign: RSA or P-256/P-384 held in the program (read from
// PKCS #8 or generated), or an external signer whose key stays elsewhere
// (a certificate store). Copies share the key material, which is wiped
// when the last copy goes.
//
// Thread-safety: a key is immutable; signing may run on several threads.
#pragma once

#include <memory>

#include "base/bytes.hpp"
#include "sign/error.hpp"
#include "sign/hash_algorithm.hpp"
#include "sign/key_algorithm.hpp"

namespace vl::sign::keys {

// Signs a message (hashing it itself): the RSASSA-PKCS1-v1_5 value, or the
// DER SEQUENCE of r and s for ECDSA.
class ExternalSigner {
 public:
  virtual ~ExternalSigner() = default;
  virtual Result<base::ByteVec> sign(HashAlgorithm hash, base::ByteSpan message) const = 0;
};

class PrivateKey {
 public:
  // A PKCS #8 PrivateKeyInfo: RSA of 2048 to 8192 bits, P-256 or P-384.
  static Result<PrivateKey> from_pkcs8(base::ByteSpan der);
  static PrivateKey external(std::shared_ptr<const ExternalSigner> signer, KeyAlgorithm public_key);

  const KeyAlgorithm& public_key() const { return public_key_; }
  // Empty for an external key.
  base::ByteSpan pkcs8_der() const;
  // SHA-384 for P-384, SHA-256 for every other key.
  HashAlgorithm default_hash() const;
  // The AlgorithmIdentifier of the signatures sign() makes with this hash.
  base::ByteVec signature_algorithm(HashAlgorithm hash) const;
  // SHA-256, SHA-384 or SHA-512 only. ECDSA signatures are deterministic
  // (RFC 6979): the same message gives the same value.
  Result<base::ByteVec> sign(HashAlgorithm hash, base::ByteSpan message) const;
  // The same over a digest already made with the hash (keys held in the
  // program only; an external key signs messages).
  Result<base::ByteVec> sign_digest(HashAlgorithm hash, base::ByteSpan digest) const;

  bool operator==(const PrivateKey& other) const;

 private:
  struct Material;
  std::shared_ptr<const Material> material_;
  KeyAlgorithm public_key_;
};

// 2048, 3072 or 4096 bits.
Result<PrivateKey> generate_rsa(unsigned bits);
Result<PrivateKey> generate_p256();

}  // namespace vl::sign::keys
