// a^-1 modulo a prime group order of at most 384 bits, by the binary
// extended Euclidean algorithm on fixed 64-bit limbs: two to three times
// faster than OpenSSL's BIGNUM inverse or Fermat exponentiation at these
// sizes, which took a third of an ECDSA signature. Its running time depends
// on a: callers pass a blinded value.
#pragma once

#include "ossl.hpp"

namespace vl::sign::detail {

// false when n is not an odd number of at most 384 bits or a is not in
// 1..n-1 with an inverse.
bool inverse_mod_order(BIGNUM* out, const BIGNUM* a, const BIGNUM* n);

}  // namespace vl::sign::detail
