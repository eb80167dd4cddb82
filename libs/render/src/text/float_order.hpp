// Floats compared by their total order (-NaN < -inf < ... < -0 < +0 < ...
// < +inf < +NaN), so that sorting and ranking never meet an unordered pair.
#pragma once

#include <bit>
#include <cstdint>

namespace vl::render::text::detail {

constexpr std::int32_t total_order_key(float value) {
  const auto bits = std::bit_cast<std::int32_t>(value);
  return bits < 0 ? bits ^ 0x7FFFFFFF : bits;
}

constexpr bool total_less(float a, float b) { return total_order_key(a) < total_order_key(b); }

}  // namespace vl::render::text::detail
