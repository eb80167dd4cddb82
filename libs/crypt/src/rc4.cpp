/*
 * Applies the RC4 stream cipher to a copy of the data; encrypting and decrypting are the same
 * operation.
 */
#include "crypt/rc4.hpp"

#include <array>
#include <cstdint>
#include <numeric>
#include <utility>

namespace vl::crypt::rc4 {

base::ByteVec apply(base::ByteSpan key, base::ByteSpan data) {
  base::ByteVec out(data.begin(), data.end());
  // An empty key leaves the data unchanged and would make the modulo below divide by zero.
  if (key.empty()) return out;

  std::array<std::uint8_t, 256> s{};
  std::iota(s.begin(), s.end(), std::uint8_t{0});
  std::uint8_t j = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    // The casts wrap at 256, keeping every index inside s.
    j = static_cast<std::uint8_t>(j + s[i] + key[i % key.size()]);
    std::swap(s[i], s[j]);
  }

  std::uint8_t a = 0;
  std::uint8_t b = 0;
  for (auto& byte : out) {
    a = static_cast<std::uint8_t>(a + 1);
    b = static_cast<std::uint8_t>(b + s[a]);
    std::swap(s[a], s[b]);
    byte ^= s[static_cast<std::uint8_t>(s[a] + s[b])];
  }
  return out;
}

}  // namespace vl::crypt::rc4
