// RSA signature checks for both PKCS #1 encodings (RFC 8017): PKCS1-v1_5
// by encoding and comparing, PSS with the salt length found from the
// separator. The public-key operation refuses moduli above 8192 bits
// before any exponentiation.
//
// Thread-safety: pure functions.
#pragma once

#include <optional>

#include "sign/limits.hpp"
#include "sign/signature.hpp"

namespace vl::sign::rsa_pad {

Result<bool> verify_pkcs1v15(base::ByteSpan modulus, base::ByteSpan exponent, HashAlgorithm hash, base::ByteSpan digest,
                             base::ByteSpan signature, keys::Notes& notes);
Result<bool> verify_pss(base::ByteSpan modulus, base::ByteSpan exponent, HashAlgorithm hash,
                        const keys::PssParams& params, base::ByteSpan digest, base::ByteSpan signature,
                        keys::Notes& notes);
// s^e mod n as exactly k octets; nothing when the signature is out of
// range; an error ("RSA key: ...") when the key is refused.
Result<std::optional<base::ByteVec>> verification_primitive(base::ByteSpan modulus, base::ByteSpan exponent,
                                                            base::ByteSpan signature, keys::Notes& notes);
base::ByteVec digest_info(HashAlgorithm hash, base::ByteSpan digest, bool with_null);
base::ByteVec mgf1(HashAlgorithm hash, base::ByteSpan seed, std::size_t length);
std::size_t modulus_bits(base::ByteSpan modulus);

}  // namespace vl::sign::rsa_pad
