// SHA-256 computed here rather than by libcrypto: image digests and the
// like should not open and start the system's library for a file that is
// not encrypted.
#include <array>
#include <cstdint>

#include "block_digest.hpp"
#include "crypt/digest.hpp"

namespace vl::crypt {
namespace {

// One constant for each of the 64 rounds, used by index in compress(), so both the order and the
// count matter.
constexpr std::array<std::uint32_t, 64> kRound = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};

// n must lie between 1 and 31: with 0 the left shift would be by 32, which is undefined for a
// 32-bit value. The calls here use constants from 2 to 25.
constexpr std::uint32_t rotr(std::uint32_t x, int n) { return (x >> n) | (x << (32 - n)); }

struct Sha256State {
  // Reads exactly 64 bytes at p and folds them into words. The result depends on what words
  // already holds, so blocks must come in message order.
  void compress(const std::uint8_t* p) {
    std::array<std::uint32_t, 64> w{};
    for (std::size_t t = 0; t < 16; ++t) {
      // Bytes are joined most significant first: 61 62 63 80 becomes 0x61626380. Widening each
      // byte before the shift keeps the arithmetic unsigned.
      w[t] = std::uint32_t{p[4 * t]} << 24 | std::uint32_t{p[4 * t + 1]} << 16 | std::uint32_t{p[4 * t + 2]} << 8 |
             std::uint32_t{p[4 * t + 3]};
    }
    // Each further word is built from four earlier ones, the oldest 16 back, so the loop must run
    // upwards. Sums wrap modulo 2^32, as the algorithm requires.
    for (std::size_t t = 16; t < 64; ++t) {
      const std::uint32_t s0 = rotr(w[t - 15], 7) ^ rotr(w[t - 15], 18) ^ (w[t - 15] >> 3);
      const std::uint32_t s1 = rotr(w[t - 2], 17) ^ rotr(w[t - 2], 19) ^ (w[t - 2] >> 10);
      w[t] = w[t - 16] + s0 + w[t - 7] + s1;
    }
    std::array<std::uint32_t, 8> v = words;
    for (std::size_t t = 0; t < 64; ++t) {
      const std::uint32_t e = v[4];
      const std::uint32_t a = v[0];
      const std::uint32_t t1 =
          v[7] + (rotr(e, 6) ^ rotr(e, 11) ^ rotr(e, 25)) + ((e & v[5]) ^ (~e & v[6])) + kRound[t] + w[t];
      const std::uint32_t t2 = (rotr(a, 2) ^ rotr(a, 13) ^ rotr(a, 22)) + ((a & v[1]) ^ (a & v[2]) ^ (v[1] & v[2]));
      // The right side is complete before v changes, so it reads the old values throughout. Each
      // word moves down one place; only places 0 and 4 receive newly mixed values.
      v = {t1 + t2, a, v[1], v[2], v[3] + t1, e, v[5], v[6]};
    }
    // Adding to the previous state, rather than replacing it, chains this block to those before
    // it.
    for (std::size_t k = 0; k < 8; ++k) words[k] += v[k];
  }

  // The standard's starting state. A new object is therefore ready for its first block without a
  // separate call.
  std::array<std::uint32_t, 8> words = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                                        0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
};

}  // namespace

// The parts are hashed as one run of bytes with nothing between them, so "abc" and "def" give the
// digest of "abcdef". Where the cuts fall is not recorded.
base::ByteVec sha256(std::initializer_list<base::ByteSpan> parts) {
  detail::BlockDigest<Sha256State, detail::LengthOrder::BigEndian> hash;
  for (const base::ByteSpan& part : parts) hash.update(part);
  const std::array<std::uint32_t, 8>& state = hash.finish().words;
  base::ByteVec out(32);
  for (std::size_t k = 0; k < 8; ++k) {
    // Words are written most significant byte first, with shifts of 24, 16, 8 and 0: 0xba7816bf
    // becomes ba 78 16 bf.
    for (std::size_t b = 0; b < 4; ++b) out[4 * k + b] = static_cast<std::uint8_t>(state[k] >> (24 - 8 * b));
  }
  return out;
}

}  // namespace vl::crypt
