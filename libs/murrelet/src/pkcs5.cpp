/*
 * Fills the unused tail of a block with the tail's own length, and strips such a tail again after
 * checking it.
 */
#include "pkcs5.hpp"

#include <algorithm>
#include <cstdlib>

namespace vl::murrelet {

void pkcs5_pad(std::span<std::uint8_t> block, std::size_t used) {
  if (block.size() > kPkcs5MaxBlock || used >= block.size()) {
    std::abort();
  }
  std::fill(block.begin() + static_cast<std::ptrdiff_t>(used), block.end(),
            static_cast<std::uint8_t>(block.size() - used));
}

std::optional<base::ByteSpan> pkcs5_unpad(base::ByteSpan block) {
  if (block.empty()) return std::nullopt;
  const std::uint8_t pad = block.back();
  // Zero is refused, and the bound keeps last(pad) within the block; 16 bytes ending in 03 03 03
  // give 13.
  if (pad == 0 || pad > block.size()) return std::nullopt;
  const auto tail = block.last(pad);
  if (!std::all_of(tail.begin(), tail.end(), [pad](std::uint8_t b) { return b == pad; })) {
    return std::nullopt;
  }
  return block.first(block.size() - pad);
}

}  // namespace vl::murrelet
