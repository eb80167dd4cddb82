// The ARCFOUR stream cipher, as the standard security handler uses it for
// RC4 crypt filters and for the /O and /U values of revisions 2 to 4.
#pragma once

#include <array>
#include <cstdint>

#include "base/bytes.hpp"

namespace vl::murrelet {

// RC4 state after the key schedule. A value encrypts or decrypts exactly one
// buffer: `apply` consumes it, so every buffer starts from a fresh schedule.
// Thread-safety: a value is used by one thread; distinct values are independent.
class Rc4Cipher {
 public:
  static constexpr std::size_t kMaxKeyLength = 256;

  // The key must hold 1 to 256 bytes; anything else is a programming error
  // and aborts (every key the reader forms has 5 to 16 bytes).
  explicit Rc4Cipher(base::ByteSpan key);

  // Each input byte XOR the next keystream byte; same length as the input.
  base::ByteVec apply(base::ByteSpan input) &&;

 private:
  std::array<std::uint8_t, 256> state_{};
};

}  // namespace vl::murrelet
