/*
 * Computes modular inverses with the binary extended Euclidean algorithm, using only shifts,
 * additions and subtractions on fixed arrays of 64-bit limbs. inverse_mod_order checks the
 * preconditions and picks the limb count; inverse converts from BIGNUM, runs the loop and converts
 * back. The helpers work in place, and the modular ones rely on operands already being below n and
 * keep their results there.
 */
#include "keys/order_inverse.hpp"

#include <array>
#include <cstdint>

namespace vl::sign::detail {
namespace {

using u64 = std::uint64_t;

template <std::size_t L>
using Limbs = std::array<u64, L>;  // least significant first

template <std::size_t L>
bool to_limbs(const BIGNUM* v, Limbs<L>& out) {
  std::array<unsigned char, 8 * L> bytes{};
  // The padded export fails when the number needs more than L limbs, so an oversized value is
  // reported and not cut short.
  if (libcrypto().BN_bn2lebinpad(v, bytes.data(), static_cast<int>(bytes.size())) < 0) return false;
  for (std::size_t i = 0; i < L; ++i) {
    u64 w = 0;
    // Runs from the highest byte of the limb down, so byte 8i ends up as its lowest eight bits.
    for (std::size_t b = 8; b-- > 0;) w = (w << 8) | bytes[8 * i + b];
    out[i] = w;
  }
  return true;
}

template <std::size_t L>
bool from_limbs(const Limbs<L>& v, BIGNUM* out) {
  std::array<unsigned char, 8 * L> bytes{};
  for (std::size_t i = 0; i < L; ++i)
    for (std::size_t b = 0; b < 8; ++b) bytes[8 * i + b] = static_cast<unsigned char>(v[i] >> (8 * b));
  return libcrypto().BN_lebin2bn(bytes.data(), static_cast<int>(bytes.size()), out) != nullptr;
}

template <std::size_t L>
bool is_zero(const Limbs<L>& v) {
  u64 any = 0;
  for (u64 w : v) any |= w;
  return any == 0;
}

template <std::size_t L>
bool is_one(const Limbs<L>& v) {
  u64 rest = 0;
  for (std::size_t i = 1; i < L; ++i) rest |= v[i];
  return v[0] == 1 && rest == 0;
}

template <std::size_t L>
bool at_least(const Limbs<L>& a, const Limbs<L>& b) {
  // The highest limb that differs decides; equal numbers count as at least.
  for (std::size_t i = L; i-- > 0;)
    if (a[i] != b[i]) return a[i] > b[i];
  return true;
}

// a += b; the carry out.
template <std::size_t L>
u64 add(Limbs<L>& a, const Limbs<L>& b) {
  u64 carry = 0;
  for (std::size_t i = 0; i < L; ++i) {
    const u64 s = a[i] + carry;
    const u64 c1 = s < carry;
    a[i] = s + b[i];
    // The two carries cannot both be 1: if adding the carry wrapped, s is 0 and adding b[i] to it
    // cannot wrap again.
    carry = c1 + (a[i] < b[i]);
  }
  return carry;
}

// a -= b; the borrow out.
template <std::size_t L>
u64 sub(Limbs<L>& a, const Limbs<L>& b) {
  u64 borrow = 0;
  for (std::size_t i = 0; i < L; ++i) {
    const u64 d = a[i] - b[i];
    const u64 b1 = a[i] < b[i];
    a[i] = d - borrow;
    borrow = b1 + (d < borrow);
  }
  return borrow;
}

// v / 2, with top shifted in as the new highest bit.
template <std::size_t L>
void halve(Limbs<L>& v, u64 top) {
  for (std::size_t i = 0; i + 1 < L; ++i) v[i] = (v[i] >> 1) | (v[i + 1] << 63);
  v[L - 1] = (v[L - 1] >> 1) | (top << 63);
}

// x / 2 mod n, for x below n.
template <std::size_t L>
void halve_mod(Limbs<L>& x, const Limbs<L>& n) {
  if (x[0] & 1) {
    // Adding the odd n makes an odd x even without changing it modulo n. With n = 7 and x = 3, (3
    // + 7) / 2 = 5, and 2 * 5 = 10 is 3 mod 7. The sum may need one bit more than the limbs hold,
    // which is why the carry is shifted back in.
    const u64 carry = add(x, n);
    halve(x, carry);
  } else {
    halve(x, 0);
  }
}

// x - y mod n, for x and y below n.
template <std::size_t L>
void sub_mod(Limbs<L>& x, const Limbs<L>& y, const Limbs<L>& n) {
  // A borrow means the true difference is negative; adding n wraps it back into 0..n-1, and the
  // carry of that addition cancels the borrow.
  if (sub(x, y)) add(x, n);
}

// With x1·a ≡ u and x2·a ≡ v (mod n) throughout, from u = a, v = n.
template <std::size_t L>
bool inverse(BIGNUM* out, const BIGNUM* a_bn, const BIGNUM* n_bn) {
  Limbs<L> n{}, u{}, x1{}, x2{};
  if (!to_limbs(n_bn, n) || !to_limbs(a_bn, u)) return false;
  Limbs<L> v = n;
  x1[0] = 1;
  // For a = 3 and n = 7: v becomes 4 with x2 = 6, halving takes v to 1 with x2 = 3 and then 5, and
  // 3 * 5 = 15 is 1 mod 7. The loop may do one more subtraction from u before it sees that v is 1.
  while (!is_one(u) && !is_one(v)) {
    // A common factor ends in u = v and then a zero, as with 3 and 9. Zero is even, so without
    // this test the halving loops would never end.
    if (is_zero(u) || is_zero(v)) return false;  // no inverse
    while (!(u[0] & 1)) {
      halve(u, 0);
      halve_mod(x1, n);
    }
    while (!(v[0] & 1)) {
      halve(v, 0);
      halve_mod(x2, n);
    }
    // Both are odd here, so the difference is even and the next round is sure to halve it.
    if (at_least(u, v)) {
      sub(u, v);
      sub_mod(x1, x2, n);
    } else {
      sub(v, u);
      sub_mod(x2, x1, n);
    }
  }
  return from_limbs(is_one(u) ? x1 : x2, out);
}

}  // namespace

bool inverse_mod_order(BIGNUM* out, const BIGNUM* a, const BIGNUM* n) {
  // An odd n is what lets halve_mod even out an odd x, and a below n keeps the first operands
  // reduced.
  if (!libcrypto().BN_is_odd(n) || libcrypto().BN_is_zero(a) || libcrypto().BN_is_negative(a) ||
      libcrypto().BN_cmp(a, n) >= 0)
    return false;
  const int bits = libcrypto().BN_num_bits(n);
  // Four limbs hold 256 bits and six hold 384; a larger order is turned down, and the caller has
  // to invert it another way.
  if (bits <= 256) return inverse<4>(out, a, n);
  if (bits <= 384) return inverse<6>(out, a, n);
  return false;
}

}  // namespace vl::sign::detail
