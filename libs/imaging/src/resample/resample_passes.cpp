#include "resample/resample_passes.hpp"

namespace vl::imaging::detail {

namespace {

// round(v / 255) for v in 0..255 × 255, without a division.
inline std::uint8_t divide_255(std::uint32_t v) {
  v += 128;
  return static_cast<std::uint8_t>((v + (v >> 8)) >> 8);
}

}  // namespace

void premultiply_row(const std::uint8_t* in, std::size_t pixels, std::uint8_t* out) {
  for (std::size_t i = 0; i < pixels; ++i, in += 4, out += 4) {
    const std::uint32_t a = in[3];
    out[0] = divide_255(in[0] * a);
    out[1] = divide_255(in[1] * a);
    out[2] = divide_255(in[2] * a);
    out[3] = static_cast<std::uint8_t>(a);
  }
}

void unpremultiply_row(std::uint8_t* pixels, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i, pixels += 4) {
    const std::uint32_t a = pixels[3];
    if (a == 0) {
      pixels[0] = pixels[1] = pixels[2] = 0;
      continue;
    }
    if (a == 255) continue;
    for (int c = 0; c < 3; ++c) {
      const std::uint32_t v = std::min<std::uint32_t>(pixels[c], a);
      pixels[c] = static_cast<std::uint8_t>((v * 255 + a / 2) / a);
    }
  }
}

}  // namespace vl::imaging::detail
