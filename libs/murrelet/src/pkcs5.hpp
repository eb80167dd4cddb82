// PKCS#5 padding (PKCS#7 style, blocks of up to 16 bytes) around the AES
// crypt filters' CBC mode.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "base/bytes.hpp"

namespace vl::murrelet {

inline constexpr std::size_t kPkcs5MaxBlock = 16;

// Sets every byte from `used` to the end of `block` to block.size() - used.
// A block longer than 16 bytes, or `used` not below its length, is a
// programming error and aborts.
void pkcs5_pad(std::span<std::uint8_t> block, std::size_t used);

// The block without its padding, or nothing when the padding is malformed:
// last byte 0, larger than the block, or not repeated in the bytes before it.
std::optional<base::ByteSpan> pkcs5_unpad(base::ByteSpan block);

}  // namespace vl::murrelet
