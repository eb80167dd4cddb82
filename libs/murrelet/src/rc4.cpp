/*
 * Builds a 256-byte permutation from the key, then XORs the input with the keystream drawn from
 * it.
 */
#include "rc4.hpp"

#include <cstdlib>
#include <utility>

namespace vl::murrelet {

Rc4Cipher::Rc4Cipher(base::ByteSpan key) {
  if (key.empty() || key.size() > kMaxKeyLength) {
    std::abort();
  }
  for (std::size_t i = 0; i < state_.size(); ++i) state_[i] = static_cast<std::uint8_t>(i);
  std::uint8_t j = 0;
  for (std::size_t i = 0; i < state_.size(); ++i) {
    // The cast wraps j modulo 256, so it stays a valid index; a short key repeats.
    j = static_cast<std::uint8_t>(j + state_[i] + key[i % key.size()]);
    std::swap(state_[i], state_[j]);
  }
}

base::ByteVec Rc4Cipher::apply(base::ByteSpan input) && {
  base::ByteVec out(input.size());
  std::uint8_t i = 0;
  std::uint8_t j = 0;
  for (std::size_t n = 0; n < input.size(); ++n) {
    i = static_cast<std::uint8_t>(i + 1);
    j = static_cast<std::uint8_t>(j + state_[i]);
    // Each byte alters state_, so a second buffer could not start from the same schedule.
    std::swap(state_[i], state_[j]);
    out[n] = input[n] ^ state_[static_cast<std::uint8_t>(state_[i] + state_[j])];
  }
  return out;
}

}  // namespace vl::murrelet
