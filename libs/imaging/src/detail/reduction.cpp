/*
 * Doubles the denominator while both sides, divided and rounded up, still reach the hint.
 */
#include "detail/reduction.hpp"

namespace vl::imaging::detail {

std::uint32_t reduction_for(std::uint32_t width, std::uint32_t height, const DecodeHint& hint,
                            std::uint32_t max_denominator) {
  if (hint.width == 0 || hint.height == 0) return 1;
  const auto covers = [&](std::uint64_t d) {
    return (std::uint64_t{width} + d - 1) / d >= hint.width && (std::uint64_t{height} + d - 1) / d >= hint.height;
  };
  // For 1000 × 800 and a hint of 200 × 160, 4 gives 250 × 200 but 8 only 125 × 100, so 4 is
  // returned.
  std::uint64_t d = 1;
  while (d * 2 <= max_denominator && covers(d * 2)) d *= 2;
  return static_cast<std::uint32_t>(d);
}

}  // namespace vl::imaging::detail
