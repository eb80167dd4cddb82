// Big-endian numbers in bytes, as image, font and box formats store them.
// The load_ forms read where the caller has checked the bytes are there;
// the read_ forms give nothing when the bytes end first; the append_ forms
// write.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "base/bytes.hpp"

namespace vl::base {

inline std::uint16_t load_u16_be(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] << 8 | p[1]); }

inline std::uint32_t load_u32_be(const std::uint8_t* p) {
  return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}

inline void append_u16_be(ByteVec& out, std::uint16_t value) {
  out.push_back(static_cast<std::uint8_t>(value >> 8));
  out.push_back(static_cast<std::uint8_t>(value));
}

inline void append_u32_be(ByteVec& out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(value >> shift));
}

inline std::optional<std::uint16_t> read_u16_be(ByteSpan bytes, std::size_t at) {
  if (at > bytes.size() || bytes.size() - at < 2) return std::nullopt;
  return load_u16_be(bytes.data() + at);
}

inline std::optional<std::uint32_t> read_u32_be(ByteSpan bytes, std::size_t at) {
  if (at > bytes.size() || bytes.size() - at < 4) return std::nullopt;
  return load_u32_be(bytes.data() + at);
}

inline std::optional<std::uint64_t> read_u64_be(ByteSpan bytes, std::size_t at) {
  auto high = read_u32_be(bytes, at);
  auto low = read_u32_be(bytes, at + 4);
  if (!high || !low) return std::nullopt;
  return std::uint64_t{*high} << 32 | *low;
}

}  // namespace vl::base
