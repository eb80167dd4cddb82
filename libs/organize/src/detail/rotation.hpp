// Page rotation arithmetic.
#pragma once

#include <cstdint>

namespace vl::organize::detail {

// (degrees + angle) reduced into 0..359 by Euclidean remainder, without
// overflow: -90 gives 270, 450 gives 90.
constexpr int turned(std::int64_t degrees, std::int64_t angle) {
  const auto reduce = [](std::int64_t v) { return static_cast<int>(((v % 360) + 360) % 360); };
  return reduce(reduce(degrees) + reduce(angle));
}

}  // namespace vl::organize::detail
