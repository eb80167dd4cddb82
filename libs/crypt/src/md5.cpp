// MD5 computed here rather than by libcrypto: the key derivations of
// RC4-encrypted files need nothing else from it, and opening and starting
// the system's library takes longer than reading most such files.
#include <array>
#include <cstdint>

#include "block_digest.hpp"
#include "crypt/digest.hpp"

namespace vl::crypt {
namespace {

// The sines' table: floor(|sin(i + 1)| * 2^32).
constexpr std::array<std::uint32_t, 64> kSine = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};

// Left rotations, four per round.
constexpr std::array<int, 16> kShift = {7, 12, 17, 22, 5, 9, 14, 20, 4, 11, 16, 23, 6, 10, 15, 21};

// n must stay between 1 and 31, as a shift by 32 would be undefined; the values in kShift run from
// 4 to 23.
constexpr std::uint32_t rotl(std::uint32_t x, int n) { return (x << n) | (x >> (32 - n)); }

// The compression step that BlockDigest drives: each call folds one 64-byte block into words,
// which carry the running state from block to block.
struct Md5State {
  void compress(const std::uint8_t* p) {
    std::array<std::uint32_t, 16> m{};
    for (std::size_t t = 0; t < 16; ++t) {
      // Words are read low byte first on every machine: the bytes 01 02 03 04 give 0x04030201.
      m[t] = std::uint32_t{p[4 * t]} | std::uint32_t{p[4 * t + 1]} << 8 | std::uint32_t{p[4 * t + 2]} << 16 |
             std::uint32_t{p[4 * t + 3]} << 24;
    }
    std::uint32_t a = words[0], b = words[1], c = words[2], d = words[3];
    for (std::size_t i = 0; i < 64; ++i) {
      std::uint32_t f = 0;
      std::size_t g = 0;
      // Each 16 steps use another mixing function and another order g of the message words. Step
      // 20 is in the second group, so g = (5 * 20 + 1) % 16 = 5 and the rotation is kShift[4] = 5.
      switch (i / 16) {
        case 0: f = (b & c) | (~b & d), g = i; break;
        case 1: f = (d & b) | (~d & c), g = (5 * i + 1) % 16; break;
        case 2: f = b ^ c ^ d, g = (3 * i + 5) % 16; break;
        default: f = c ^ (b | ~d), g = (7 * i) % 16; break;
      }
      const std::uint32_t rotated = rotl(a + f + kSine[i] + m[g], kShift[(i / 16) * 4 + i % 4]);
      a = d;
      d = c;
      c = b;
      // b still holds its old value here, as c took a copy just before; the assignments must keep
      // this order.
      b += rotated;
    }
    // Adding to the old state, rather than replacing it, chains this block to those before it.
    words[0] += a;
    words[1] += b;
    words[2] += c;
    words[3] += d;
  }

  // The fixed starting values of MD5; a new digest needs a new object, since nothing resets them.
  std::array<std::uint32_t, 4> words = {0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476};
};

}  // namespace

// Parts are hashed as if joined, so their boundaries leave no trace in the result, and empty parts
// change nothing.
base::ByteVec md5(std::initializer_list<base::ByteSpan> parts) {
  detail::BlockDigest<Md5State, detail::LengthOrder::LittleEndian> hash;
  for (const base::ByteSpan& part : parts) hash.update(part);
  const std::array<std::uint32_t, 4>& words = hash.finish().words;
  base::ByteVec out(16);
  for (std::size_t k = 0; k < 4; ++k) {
    // Words go out low byte first, as they were read: 0x67452301 becomes 01 23 45 67.
    for (std::size_t b = 0; b < 4; ++b) out[4 * k + b] = static_cast<std::uint8_t>(words[k] >> (8 * b));
  }
  return out;
}

}  // namespace vl::crypt
