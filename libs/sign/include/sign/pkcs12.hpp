// PKCS #12 digital ID files (RFC 7292), password modes only: reading in
// DER, PEM or bare base64 form, and writing with PBES2/AES-256 and an
// HMAC-SHA-256 MAC. The MAC is checked before any bag is decrypted, and
// iteration counts above the limit are refused before any derivation.
//
// Thread-safety: pure functions.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sign/der.hpp"
#include "sign/hash_algorithm.hpp"
#include "sign/identity.hpp"
#include "sign/limits.hpp"

namespace vl::sign::pkcs12 {

struct Limits {
  std::uint32_t max_iterations = kMaxPkcs12Iterations;
};

// Error::Malformed "PKCS #12: {text}".
Error error(std::string_view text);

// UTF-16BE with a two-byte terminator.
base::ByteVec bmp_password(std::string_view password);
// RFC 7292 appendix B.2, for SHA-1 and SHA-2 (224 to 512); empty otherwise.
base::ByteVec derive_key(HashAlgorithm hash, base::ByteSpan password, base::ByteSpan salt, std::uint8_t id,
                         std::uint32_t iterations, std::size_t length);
Result<base::ByteVec> hmac(HashAlgorithm hash, base::ByteSpan key, base::ByteSpan data);
Result<base::ByteVec> pbkdf2(HashAlgorithm hash, base::ByteSpan password, base::ByteSpan salt, std::uint32_t iterations,
                             std::size_t length);

struct Cipher {
  enum class Kind { Aes128Cbc, Aes192Cbc, Aes256Cbc, TripleDesCbc, Rc2Cbc };
  Kind kind = Kind::Aes256Cbc;
  unsigned rc2_effective_bits = 0;
  std::size_t key_len() const;
};

// CBC decryption and PKCS #7 padding removal; BadPassword when a length or
// the padding does not check.
Result<base::ByteVec> cbc_decrypt(const Cipher& cipher, base::ByteSpan key, base::ByteSpan iv,
                                  base::ByteSpan ciphertext);
// Under a PBES2 or PKCS #12 PBE AlgorithmIdentifier.
Result<base::ByteVec> decrypt(const der::Element& algorithm, std::string_view password, base::ByteSpan ciphertext,
                              const Limits& limits = {});

// The DER bytes of a file given as DER, PEM or bare base64.
Result<der::Octets> decode_input(base::ByteSpan file);
Result<std::string> pem_body(base::ByteSpan text);
// Canonical base64 only; white space is ignored.
Result<base::ByteVec> decode_base64(std::string_view text);

struct Bag {
  enum class Kind { Key, Certificate };
  Kind kind = Kind::Key;
  base::ByteVec data;
  std::optional<base::ByteVec> local_key_id;
  std::optional<std::string> friendly_name;
};

Result<Identity> load(base::ByteSpan file, std::string_view password, const Limits& limits = {});

// What a file that is no PKCS #12 file holds instead, when it is one of the
// forms people take for a digital ID: a certificate (DER or PEM), a private
// key (PKCS #8 DER, or a PEM key block) or PEM text with both; none for
// anything else.
enum class IdParts { Certificate, PrivateKey, CertificateAndKey };
std::optional<IdParts> id_parts_only(base::ByteSpan file);
base::Status<Error> read_safe_contents(base::ByteSpan safe_contents, std::string_view password, std::vector<Bag>& bags,
                                       const Limits& limits = {});

// Writing.
Result<base::ByteVec> write(const Identity& identity, std::string_view password);
Result<base::ByteVec> random_bytes(std::size_t count);

}  // namespace vl::sign::pkcs12
