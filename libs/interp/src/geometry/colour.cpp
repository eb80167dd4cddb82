#include "interp/colour.hpp"

#include <algorithm>

namespace vl::interp {

namespace {

std::uint8_t quantise(float c) {
  // NaN compares false and gives 0.
  const float v = 255.0f * c + 0.5f;
  if (!(v > 0.0f)) return 0;
  return static_cast<std::uint8_t>(std::min(v, 255.0f));
}

}  // namespace

std::array<std::uint8_t, 4> Colour::rgba8() const { return {quantise(r), quantise(g), quantise(b), quantise(alpha)}; }

}  // namespace vl::interp
