// Byte vocabulary shared by every library.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace vl::base {

using ByteVec = std::vector<std::uint8_t>;
using ByteSpan = std::span<const std::uint8_t>;

// Borrows the text's bytes without copying; the span is valid only while they live.
inline ByteSpan as_bytes(std::string_view s) { return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()}; }

// Borrows likewise, and the view need not end in a null.
inline std::string_view as_chars(ByteSpan b) { return {reinterpret_cast<const char*>(b.data()), b.size()}; }

// Copies, so the result outlives s.
inline ByteVec to_vec(std::string_view s) {
  auto b = as_bytes(s);
  return ByteVec(b.begin(), b.end());
}

}  // namespace vl::base
