// What MD5 and SHA-256 share: bytes gathered into 64-byte blocks for a
// compression step, and the padding that ends a message (a 0x80 byte,
// zeros, then its length in bits in the last 8 bytes of a block).
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#include "base/bytes.hpp"

namespace vl::crypt::detail {

enum class LengthOrder { BigEndian, LittleEndian };

// Compress: a state with compress(const std::uint8_t* block) taking 64 bytes.
template <typename Compress, LengthOrder kOrder>
class BlockDigest {
 public:
  void update(base::ByteSpan bytes) {
    if (bytes.empty()) return;
    length_ += bytes.size();
    std::size_t i = 0;
    if (filled_ > 0) {
      const std::size_t take = std::min(bytes.size(), block_.size() - filled_);
      std::memcpy(block_.data() + filled_, bytes.data(), take);
      filled_ += take;
      i = take;
      if (filled_ < block_.size()) return;
      state_.compress(block_.data());
      filled_ = 0;
    }
    for (; i + block_.size() <= bytes.size(); i += block_.size()) state_.compress(bytes.data() + i);
    std::memcpy(block_.data(), bytes.data() + i, bytes.size() - i);
    filled_ = bytes.size() - i;
  }

  // The state after the padding, which is the digest's.
  const Compress& finish() {
    const std::uint64_t bits = length_ * 8;
    std::array<std::uint8_t, 72> tail{};
    tail[0] = 0x80;
    const std::size_t pad = (filled_ < 56 ? 56 : 120) - filled_;
    for (int k = 0; k < 8; ++k) {
      const int shift = kOrder == LengthOrder::BigEndian ? 56 - 8 * k : 8 * k;
      tail[pad + k] = static_cast<std::uint8_t>(bits >> shift);
    }
    update({tail.data(), pad + 8});
    return state_;
  }

 private:
  Compress state_;
  std::array<std::uint8_t, 64> block_{};
  std::size_t filled_ = 0;
  std::uint64_t length_ = 0;
};

}  // namespace vl::crypt::detail
