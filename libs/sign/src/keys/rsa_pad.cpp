/*
 * Verifies RSA signatures from the bare modulus and exponent, for both PKCS #1 v1.5 and PSS
 * padding. Each verifier first calls verification_primitive, which vets the key, raises the
 * signature to the public exponent and returns the padded block; the verifier then judges that
 * block. A refused key is an error, whereas a signature that does not fit is a plain false.
 * Deviations that are tolerated leave a sentence in the caller's notes.
 */
#include "sign/rsa_pad.hpp"

#include <algorithm>

#include "ossl.hpp"
#include "sign/der_writer.hpp"

namespace vl::sign::rsa_pad {
namespace {

// DER integers and signature values may carry leading zeros; without them, length and then byte
// order compare numbers. A zero value becomes empty.
base::ByteSpan strip_zeros(base::ByteSpan b) {
  std::size_t i = 0;
  while (i < b.size() && b[i] == 0) ++i;
  return b.subspan(i);
}

// The refusals of the public-key operation, in the order they are tested.
std::optional<std::string> refusal(base::ByteSpan n, base::ByteSpan e) {
  const base::ByteSpan nn = strip_zeros(n);
  const base::ByteSpan ee = strip_zeros(e);
  if (modulus_bits(nn) > kMaxRsaModulusBits) return "modulus too large";
  // Without leading zeros the longer number is the larger one, and at equal length the byte order
  // decides, so no BIGNUM is needed.
  const bool n_greater = nn.size() != ee.size()
                             ? nn.size() > ee.size()
                             : std::lexicographical_compare(ee.begin(), ee.end(), nn.begin(), nn.end());
  // An RSA modulus is a product of odd primes, so an even one is refused, as is one not above the
  // exponent.
  if (nn.empty() || (nn.back() & 1) == 0 || !n_greater) return "invalid modulus";
  if (ee.empty() || (ee.back() & 1) == 0) return "invalid exponent";
  // Zero was caught as empty above, so this is the exponent 1, which would return the signature
  // value unchanged.
  if (ee.size() == 1 && ee[0] < 2) return "public exponent too small";
  // Above 2^33 - 1.
  if (ee.size() > 5 || (ee.size() == 5 && ee[0] > 1)) return "public exponent too large";
  return std::nullopt;
}

constexpr const char kLengthNote[] =
    "The RSA signature value does not have the length of the key's modulus (leading zero bytes dropped or added); it "
    "was read anyway.";
constexpr const char kNoNullNote[] =
    "The RSA signature's DigestInfo has no NULL parameter (older signers write it so); it was read anyway.";

}  // namespace

// Subtracts the zero bits at the front of the first byte: 01 00 01 has 7 of them, so 24 - 7 = 17
// bits. A single zero byte in front counts as 8 and leaves the result unchanged.
std::size_t modulus_bits(base::ByteSpan m) {
  if (m.empty()) return 0;
  std::size_t lead = 0;
  for (std::uint8_t b = m[0]; lead < 8 && (b & 0x80) == 0; b = static_cast<std::uint8_t>(b << 1)) ++lead;
  return 8 * m.size() - lead;
}

// Has three outcomes: an error when the key is refused, nothing when the signature value cannot be
// used, and otherwise the recovered block, as long as the modulus was passed in.
Result<std::optional<base::ByteVec>> verification_primitive(base::ByteSpan modulus, base::ByteSpan exponent,
                                                            base::ByteSpan signature, keys::Notes& notes) {
  if (auto reason = refusal(modulus, exponent)) return base::err(Error::malformed("RSA key: " + *reason));
  const std::size_t k = modulus.size();
  // A wrong length is only noted. The value is judged as a number, so dropped or added leading
  // zeros do not alter the outcome.
  if (signature.size() != k) notes.emplace_back(kLengthNote);
  const base::ByteSpan s = strip_zeros(signature);
  const base::ByteSpan n = strip_zeros(modulus);
  std::optional<base::ByteVec> none;
  if (s.empty()) return none;
  // The value must be below the modulus; otherwise s and s + n would both pass as the same
  // signature.
  if (s.size() > n.size() ||
      (s.size() == n.size() && !std::lexicographical_compare(s.begin(), s.end(), n.begin(), n.end())))
    return none;
  detail::BnPtr bs = detail::bn_from(s), bn = detail::bn_from(n), be = detail::bn_from(exponent);
  detail::BnPtr m(libcrypto().BN_new());
  detail::BnCtxPtr ctx(libcrypto().BN_CTX_new());
  if (!bs || !bn || !be || !m || !ctx || libcrypto().BN_mod_exp(m.get(), bs.get(), be.get(), bn.get(), ctx.get()) != 1)
    return none;
  // The byte count is rounded up from the bits, so 2041 bits still take 256 bytes.
  base::ByteVec full(static_cast<std::size_t>((libcrypto().BN_num_bits(m.get()) + 7) / 8));
  libcrypto().BN_bn2bin(m.get(), full.data());
  base::ByteVec em(k, 0);
  if (full.size() <= k) {
    // Right-aligned over zeros: the number loses its leading 00 byte, which the padding checks
    // expect to find again.
    std::copy(full.begin(), full.end(), em.end() - static_cast<std::ptrdiff_t>(full.size()));
  } else {
    std::copy(full.end() - static_cast<std::ptrdiff_t>(k), full.end(), em.begin());
  }
  return std::optional<base::ByteVec>(std::move(em));
}

base::ByteVec digest_info(HashAlgorithm hash, base::ByteSpan digest, bool with_null) {
  const base::ByteVec alg = with_null ? der::encode_algorithm_identifier(hash_oid(hash), der::encode_null())
                                      : der::encode_algorithm_identifier(hash_oid(hash));
  return der::encode_sequence({alg, der::encode_octet_string(digest)});
}

// Hashes the seed with a 4-byte big-endian counter from 0 upwards and joins the blocks. For 223
// bytes with SHA-256 that takes 7 blocks, or 224 bytes, with the last byte cut off.
base::ByteVec mgf1(HashAlgorithm hash, base::ByteSpan seed, std::size_t length) {
  base::ByteVec out;
  for (std::uint32_t counter = 0; out.size() < length; ++counter) {
    const std::uint8_t c[4] = {static_cast<std::uint8_t>(counter >> 24), static_cast<std::uint8_t>(counter >> 16),
                               static_cast<std::uint8_t>(counter >> 8), static_cast<std::uint8_t>(counter)};
    const base::ByteVec block = sign::digest(hash, {seed, c});
    out.insert(out.end(), block.begin(), block.end());
  }
  out.resize(length);
  return out;
}

// Builds the complete block that a correct signature must contain and compares it whole. Nothing
// is parsed out of the recovered block, so stray bytes or short padding cannot slip through.
Result<bool> verify_pkcs1v15(base::ByteSpan modulus, base::ByteSpan exponent, HashAlgorithm hash, base::ByteSpan digest,
                             base::ByteSpan signature, keys::Notes& notes) {
  VL_TRY(const auto em, verification_primitive(modulus, exponent, signature, notes));
  if (!em) return false;
  const std::size_t k = em->size();
  // The usual form with the NULL parameter is tried first; the one without it is accepted too, but
  // leaves a note.
  for (const bool with_null : {true, false}) {
    const base::ByteVec t = digest_info(hash, digest, with_null);
    // At least 8 bytes of FF are required, and the first test keeps the unsigned subtraction from
    // wrapping. A 2048-bit key with SHA-256 has a t of 51 bytes, which leaves 256 - 51 - 3 = 202.
    if (k < t.size() + 3 || k - t.size() - 3 < 8) continue;
    base::ByteVec expected{0x00, 0x01};
    expected.insert(expected.end(), k - t.size() - 3, 0xFF);
    expected.push_back(0x00);
    expected.insert(expected.end(), t.begin(), t.end());
    if (expected == *em) {
      if (!with_null) notes.emplace_back(kNoNullNote);
      return true;
    }
  }
  return false;
}

// Undoes the PSS encoding step by step: split the block into masked data and hash, unmask the
// data, find the salt behind the zeros and the 01 byte, and hash again to compare.
Result<bool> verify_pss(base::ByteSpan modulus, base::ByteSpan exponent, HashAlgorithm hash,
                        const keys::PssParams& params, base::ByteSpan digest, base::ByteSpan signature,
                        keys::Notes& notes) {
  VL_TRY(const auto em0, verification_primitive(modulus, exponent, signature, notes));
  if (!em0) return false;
  const std::size_t mod_bits = modulus_bits(modulus);
  if (mod_bits == 0) return false;
  // The encoded block is one bit shorter than the modulus. For 2048 bits that is 2047 bits in 256
  // bytes; for 2049 bits it is 256 bytes in a 257-byte block, whose first byte must then be zero.
  const std::size_t em_bits = mod_bits - 1;
  const std::size_t em_len = (em_bits + 7) / 8;
  if (em0->size() < em_len) return false;
  const std::size_t skip = em0->size() - em_len;
  if (std::any_of(em0->begin(), em0->begin() + static_cast<std::ptrdiff_t>(skip), [](auto b) { return b != 0; }))
    return false;
  const base::ByteSpan em = base::ByteSpan(*em0).subspan(skip);
  const std::size_t h_len = digest_len(hash);
  // The second test leaves at least one byte in front of the hash, so masked[0] and db[0] exist
  // below.
  if (digest.size() != h_len || em_len < h_len + 2) return false;
  const std::size_t db_len = em_len - h_len - 1;
  if (em.back() != 0xBC) return false;
  const base::ByteSpan masked = em.subspan(0, db_len);
  const base::ByteSpan h = em.subspan(db_len, h_len);
  const unsigned top_bits = static_cast<unsigned>(8 * em_len - em_bits);
  // Marks the unused bits at the front of the block: with 2047 bits in 256 bytes there is one, and
  // the mask is 0x80. With none the cast leaves 0.
  const std::uint8_t top_mask = static_cast<std::uint8_t>(0xFF << (8 - top_bits));
  if (top_bits > 0 && (masked[0] & top_mask) != 0) return false;
  // The mask may be generated with another hash than the message digest, as the parameters name
  // the two separately.
  base::ByteVec db = mgf1(params.mgf1_hash, h, db_len);
  for (std::size_t i = 0; i < db_len; ++i) db[i] ^= masked[i];
  // The mask covers whole bytes, so the unused bits come out of the XOR as noise and have to be
  // cleared before the zeros are counted.
  if (top_bits > 0) db[0] &= static_cast<std::uint8_t>(~top_mask);
  std::size_t i = 0;
  while (i < db.size() && db[i] == 0) ++i;
  if (i == db.size() || db[i] != 0x01) return false;
  const base::ByteSpan salt = base::ByteSpan(db).subspan(i + 1);
  // Without a stated length any salt length is taken. With 223 bytes of data and a 32-byte salt,
  // 190 zeros and the 01 byte come before it.
  if (params.salt_length && salt.size() != *params.salt_length) return false;
  const std::uint8_t zeros[8] = {};
  // The hash covers eight zero bytes, the message digest and the salt, in that order.
  return sign::digest(hash, {zeros, digest, salt}) == base::ByteVec(h.begin(), h.end());
}

}  // namespace vl::sign::rsa_pad
