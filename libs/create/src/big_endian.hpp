// Bounded reads of multi-byte numbers: nothing when the bytes end first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "base/bytes.hpp"

namespace vl::create::detail {

// Joins two, four or eight bytes, most significant first, once they are known to fit; the
// eight-byte read is made of two four-byte ones.
inline std::optional<std::uint16_t> read_u16_be(base::ByteSpan bytes, std::size_t at) {
  if (at > bytes.size() || bytes.size() - at < 2) return std::nullopt;
  return static_cast<std::uint16_t>(bytes[at] << 8 | bytes[at + 1]);
}

inline std::optional<std::uint32_t> read_u32_be(base::ByteSpan bytes, std::size_t at) {
  if (at > bytes.size() || bytes.size() - at < 4) return std::nullopt;
  return std::uint32_t{bytes[at]} << 24 | std::uint32_t{bytes[at + 1]} << 16 | std::uint32_t{bytes[at + 2]} << 8 |
         bytes[at + 3];
}

inline std::optional<std::uint64_t> read_u64_be(base::ByteSpan bytes, std::size_t at) {
  auto high = read_u32_be(bytes, at);
  // For an offset near the top of the range at + 4 wraps, but then high is already empty and the
  // result is nothing.
  auto low = read_u32_be(bytes, at + 4);
  if (!high || !low) return std::nullopt;
  return std::uint64_t{*high} << 32 | *low;
}

}  // namespace vl::create::detail
