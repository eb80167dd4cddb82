/*
 * Provides the elliptic-curve arithmetic behind ECDSA: finding a curve, deriving and reading
 * public points, signing and verifying. Signing derives its nonce from the private scalar and the
 * digest by RFC 6979, so the same input gives the same signature and no random nonce is needed.
 * Signing, nonce derivation and verification share one conversion from digest to number, which
 * must stay identical for signatures to verify. Groups and points come from OpenSSL and are held
 * by owning pointers.
 */
#include "keys/curves.hpp"

#include <openssl/obj_mac.h>

#include <cstdlib>

#include "hmac.hpp"
#include "keys/order_inverse.hpp"
#include "sign/der_writer.hpp"

namespace vl::sign::detail {
namespace {

using Kind = KeyAlgorithm::Kind;

// The fourth entry is the curve's width in whole bytes: P-521 needs (521 + 7) / 8 = 66, not 64.
constexpr CurveInfo kCurves[] = {
    {Kind::P256, "1.2.840.10045.3.1.7", NID_X9_62_prime256v1, 32, "P-256 key"},
    {Kind::P384, "1.3.132.0.34", NID_secp384r1, 48, "P-384 key"},
    {Kind::P521, "1.3.132.0.35", NID_secp521r1, 66, "P-521 key"},
    {Kind::BrainpoolP256r1, "1.3.36.3.3.2.8.1.1.7", NID_brainpoolP256r1, 32, "brainpoolP256r1 key"},
    {Kind::BrainpoolP384r1, "1.3.36.3.3.2.8.1.1.11", NID_brainpoolP384r1, 48, "brainpoolP384r1 key"},
    {Kind::BrainpoolP512r1, "1.3.36.3.3.2.8.1.1.13", NID_brainpoolP512r1, 64, "brainpoolP512r1 key"},
};

// HMAC_K(parts) of RFC 6979, which keys a new HMAC whenever K changes.
class NonceMac {
 public:
  explicit NonceMac(HashAlgorithm h) : hmac_(h) {}
  // The MAC is written to a local vector, so a caller may assign the result to a variable that is
  // also the key or one of the parts.
  base::ByteVec operator()(base::ByteSpan key, std::initializer_list<base::ByteSpan> parts) {
    base::ByteVec out;
    // Fails only without memory; the nonce loop cannot go on without it.
    if (!hmac_.set_key(key) || !hmac_.mac(parts, out)) std::abort();
    return out;
  }

 private:
  Hmac hmac_;
};

// The leftmost bits of the bytes as a number below 2^qlen (RFC 6979 bits2int).
BnPtr bits2int(base::ByteSpan bytes, int qlen) {
  BnPtr v = bn_from(bytes);
  const int blen = static_cast<int>(bytes.size()) * 8;
  // Only digests longer than the order are shifted: SHA-384 on a 256-bit order drops 128 bits,
  // while SHA-512 on P-521 is kept whole. The result can still be at or above the order, so
  // callers reduce it.
  if (blen > qlen) libcrypto().BN_rshift(v.get(), v.get(), blen - qlen);
  return v;
}

// k^-1 mod n, blinded: the nonce is secret and the inverse's running time
// is not constant, so the inverse is taken of k·b for a random b and
// multiplied by b again.
bool inverse_of_nonce(BIGNUM* out, const BIGNUM* k, const EC_GROUP* group, BN_CTX* ctx) {
  const BIGNUM* n = libcrypto().EC_GROUP_get0_order(group);
  BnPtr blind(libcrypto().BN_new()), blinded(libcrypto().BN_new());
  if (!blind || !blinded) return false;
  // Zero has no inverse, so it is drawn again. The blinding cancels out: with n = 7, k = 3 and b =
  // 2, the product is 6, its inverse 6, and 6 * 2 mod 7 = 5, the inverse of 3.
  do {
    if (libcrypto().BN_priv_rand_range(blind.get(), n) != 1) return false;
  } while (libcrypto().BN_is_zero(blind.get()));
  return libcrypto().BN_mod_mul(blinded.get(), k, blind.get(), n, ctx) == 1 &&
         inverse_mod_order(out, blinded.get(), n) && libcrypto().BN_mod_mul(out, out, blind.get(), n, ctx) == 1;
}

}  // namespace

// The pointer refers to the constant table and stays valid; an unknown kind gives null.
const CurveInfo* curve_by_kind(Kind kind) {
  for (const auto& c : kCurves)
    if (c.kind == kind) return &c;
  return nullptr;
}

const CurveInfo* curve_by_oid(std::string_view oid) {
  for (const auto& c : kCurves)
    if (c.oid == oid) return &c;
  return nullptr;
}

EcGroupPtr group_of(const CurveInfo& curve) { return EcGroupPtr(libcrypto().EC_GROUP_new_by_curve_name(curve.nid)); }

base::ByteVec public_point(const EC_GROUP* group, const BIGNUM* scalar) {
  EcPointPtr p(libcrypto().EC_POINT_new(group));
  BnCtxPtr ctx(libcrypto().BN_CTX_new());
  if (!p || !ctx || libcrypto().EC_POINT_mul(group, p.get(), scalar, nullptr, nullptr, ctx.get()) != 1) return {};
  // The first call, with no buffer, only asks for the length; for a 256-bit curve it is 65, a form
  // byte and two 32-byte coordinates. A failure before this returns an empty vector.
  const std::size_t len =
      libcrypto().EC_POINT_point2oct(group, p.get(), POINT_CONVERSION_UNCOMPRESSED, nullptr, 0, ctx.get());
  base::ByteVec out(len);
  libcrypto().EC_POINT_point2oct(group, p.get(), POINT_CONVERSION_UNCOMPRESSED, out.data(), len, ctx.get());
  return out;
}

// A private scalar must lie between 1 and n - 1. Longer input with leading zeros passes, since the
// number is compared and not its length.
bool scalar_in_range(const EC_GROUP* group, base::ByteSpan scalar) {
  BnPtr d = bn_from(scalar);
  return d && !libcrypto().BN_is_zero(d.get()) &&
         libcrypto().BN_cmp(d.get(), libcrypto().EC_GROUP_get0_order(group)) < 0;
}

BnPtr rfc6979_nonce(const EC_GROUP* group, const BIGNUM* x, base::ByteSpan digest, HashAlgorithm hmac_hash) {
  const BIGNUM* n = libcrypto().EC_GROUP_get0_order(group);
  const int qlen = libcrypto().BN_num_bits(n);
  const std::size_t rlen = static_cast<std::size_t>((qlen + 7) / 8);
  const base::ByteVec x_octets = bn_bytes(x, rlen);
  BnPtr h = bits2int(digest, qlen);
  // One subtraction is enough: h is below 2^qlen and n has qlen bits, so h is below 2n.
  if (libcrypto().BN_cmp(h.get(), n) >= 0) libcrypto().BN_sub(h.get(), h.get(), n);
  const base::ByteVec h_octets = bn_bytes(h.get(), rlen);
  const std::size_t hlen = digest_len(hmac_hash);
  NonceMac hmac(hmac_hash);
  base::ByteVec v(hlen, 0x01);
  base::ByteVec k(hlen, 0x00);
  const std::uint8_t zero = 0x00;
  const std::uint8_t one = 0x01;
  // The order of these four steps is fixed by RFC 6979. Each new K is followed by a new V, and the
  // 0x00 and 0x01 bytes keep the two key updates apart; any change gives different nonces and so
  // different signatures.
  k = hmac(k, {v, {&zero, 1}, x_octets, h_octets});
  v = hmac(k, {v});
  k = hmac(k, {v, {&one, 1}, x_octets, h_octets});
  v = hmac(k, {v});
  while (true) {
    base::ByteVec t;
    // Output is gathered until it covers the order: P-521 with SHA-256 takes three rounds of 32
    // bytes to reach 66, and bits2int then keeps the leftmost 521 of the 768 bits.
    while (t.size() < rlen) {
      v = hmac(k, {v});
      t.insert(t.end(), v.begin(), v.end());
    }
    BnPtr candidate = bits2int(t, qlen);
    if (!libcrypto().BN_is_zero(candidate.get()) && libcrypto().BN_cmp(candidate.get(), n) < 0) return candidate;
    // A candidate outside 1 to n - 1 is thrown away whole and not reduced, since reducing would
    // favour small nonces. The state then moves on without the scalar and digest.
    k = hmac(k, {v, {&zero, 1}});
    v = hmac(k, {v});
  }
}

Result<base::ByteVec> sign_deterministic(const EC_GROUP* group, base::ByteSpan scalar, base::ByteSpan digest,
                                         HashAlgorithm hmac_hash) {
  const BIGNUM* n = libcrypto().EC_GROUP_get0_order(group);
  const int qlen = libcrypto().BN_num_bits(n);
  BnCtxPtr ctx(libcrypto().BN_CTX_new());
  BnPtr x = bn_from(scalar);
  BnPtr e = bits2int(digest, qlen);
  // The digest number can reach or exceed n, so it is reduced before it enters the sum for s.
  libcrypto().BN_nnmod(e.get(), e.get(), n, ctx.get());
  BnPtr k = rfc6979_nonce(group, x.get(), digest, hmac_hash);
  BnPtr r(libcrypto().BN_new()), s(libcrypto().BN_new()), kinv(libcrypto().BN_new()), px(libcrypto().BN_new());
  EcPointPtr p(libcrypto().EC_POINT_new(group));
  bool ok = ctx && x && e && k && r && s && kinv && px && p;
  // R = kG; r = x(R) mod n; s = k^-1 (e + r d) mod n. A zero r or s asks
  // for another nonce, which RFC 6979 draws by continuing its generator;
  // with the fixed curves here that has probability about 2^-256.
  ok = ok && libcrypto().EC_POINT_mul(group, p.get(), k.get(), nullptr, nullptr, ctx.get()) == 1 &&
       libcrypto().EC_POINT_get_affine_coordinates(group, p.get(), px.get(), nullptr, ctx.get()) == 1 &&
       libcrypto().BN_nnmod(r.get(), px.get(), n, ctx.get()) == 1 &&
       inverse_of_nonce(kinv.get(), k.get(), group, ctx.get()) &&
       libcrypto().BN_mod_mul(s.get(), r.get(), x.get(), n, ctx.get()) == 1 &&
       libcrypto().BN_mod_add(s.get(), s.get(), e.get(), n, ctx.get()) == 1 &&
       libcrypto().BN_mod_mul(s.get(), s.get(), kinv.get(), n, ctx.get()) == 1;
  // A zero r or s takes the same path as a failed call and returns an error.
  if (!ok || libcrypto().BN_is_zero(r.get()) || libcrypto().BN_is_zero(s.get()))
    return base::err(Error::failed("ECDSA signing failed: " + last_error_text()));
  const std::size_t width = static_cast<std::size_t>((libcrypto().BN_num_bits(n) + 7) / 8);
  // The padded bytes lose their leading zeros again in the integer encoding, and a set top bit
  // adds one, so the length of the signature varies.
  return der::encode_sequence(
      {der::encode_integer_bytes(bn_bytes(r.get(), width)), der::encode_integer_bytes(bn_bytes(s.get(), width))});
}

bool verify_digest(const EC_GROUP* group, const EC_POINT* q, base::ByteSpan digest, const BIGNUM* r, const BIGNUM* s) {
  const BIGNUM* n = libcrypto().EC_GROUP_get0_order(group);
  // Both numbers must lie between 1 and n - 1 before any arithmetic: zero has no inverse, and
  // without the upper bound s and s + n would both verify.
  if (libcrypto().BN_is_zero(r) || libcrypto().BN_is_zero(s) || libcrypto().BN_is_negative(r) ||
      libcrypto().BN_is_negative(s) || libcrypto().BN_cmp(r, n) >= 0 || libcrypto().BN_cmp(s, n) >= 0)
    return false;
  BnCtxPtr ctx(libcrypto().BN_CTX_new());
  BnPtr e = bits2int(digest, libcrypto().BN_num_bits(n));
  BnPtr w(libcrypto().BN_new()), u1(libcrypto().BN_new()), u2(libcrypto().BN_new()), x(libcrypto().BN_new()),
      v(libcrypto().BN_new());
  EcPointPtr point(libcrypto().EC_POINT_new(group));
  // With w = s^-1, the point is (e * w)G + (r * w)q, which equals the signer's kG for a matching
  // signature. The inverse needs no blinding here, as s is public.
  bool ok = ctx && e && w && u1 && u2 && x && v && point && libcrypto().BN_nnmod(e.get(), e.get(), n, ctx.get()) == 1 &&
            libcrypto().BN_mod_inverse(w.get(), s, n, ctx.get()) &&
            libcrypto().BN_mod_mul(u1.get(), e.get(), w.get(), n, ctx.get()) == 1 &&
            libcrypto().BN_mod_mul(u2.get(), r, w.get(), n, ctx.get()) == 1 &&
            libcrypto().EC_POINT_mul(group, point.get(), u1.get(), q, u2.get(), ctx.get()) == 1;
  // The point at infinity has no affine coordinates, so it is refused before x is read.
  if (!ok || libcrypto().EC_POINT_is_at_infinity(group, point.get())) return false;
  // x is a field element and can exceed n, so it is reduced the way signing reduced it before the
  // comparison with r.
  ok = libcrypto().EC_POINT_get_affine_coordinates(group, point.get(), x.get(), nullptr, ctx.get()) == 1 &&
       libcrypto().BN_nnmod(v.get(), x.get(), n, ctx.get()) == 1;
  return ok && libcrypto().BN_cmp(v.get(), r) == 0;
}

EcPointPtr read_point(const EC_GROUP* group, base::ByteSpan bytes) {
  EcPointPtr p(libcrypto().EC_POINT_new(group));
  BnCtxPtr ctx(libcrypto().BN_CTX_new());
  if (!p || !ctx || bytes.empty() ||
      libcrypto().EC_POINT_oct2point(group, p.get(), bytes.data(), bytes.size(), ctx.get()) != 1)
    return nullptr;
  // The infinity test is needed as well, because a single zero byte is a valid encoding of that
  // point and it counts as on the curve. A null result means the bytes are not a usable public
  // key.
  if (libcrypto().EC_POINT_is_on_curve(group, p.get(), ctx.get()) != 1 ||
      libcrypto().EC_POINT_is_at_infinity(group, p.get()))
    return nullptr;
  return p;
}

}  // namespace vl::sign::detail
