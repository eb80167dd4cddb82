// Premultiplied 8-bit ARGB words as pixman computes them, for the passes
// the renderer makes over pixels itself instead of through cairo: the
// same rounding, so that the pixels come out the same to the byte.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vl::quenby::detail {

// Four 8-bit channels each times a/255, rounded.
inline std::uint32_t times(std::uint32_t x, std::uint32_t a) {
  std::uint32_t rb = (x & 0x00ff00ff) * a + 0x00800080;
  rb = ((rb + ((rb >> 8) & 0x00ff00ff)) >> 8) & 0x00ff00ff;
  std::uint32_t ag = ((x >> 8) & 0x00ff00ff) * a + 0x00800080;
  ag = (ag + ((ag >> 8) & 0x00ff00ff)) & 0xff00ff00;
  return rb | ag;
}

#if defined(__SSE2__)
// The same for two pixels widened to 16-bit lanes (B G R A each): each lane
// times the matching lane of a / 255, as (t + 128) · 257 >> 16.
inline __m128i times(__m128i x, __m128i a) {
  return _mm_mulhi_epu16(_mm_add_epi16(_mm_mullo_epi16(x, a), _mm_set1_epi16(0x80)), _mm_set1_epi16(0x0101));
}

// 255 − each widened pixel's alpha, in all four of its lanes.
inline __m128i transparency(__m128i two) {
  const __m128i alpha = _mm_shufflehi_epi16(_mm_shufflelo_epi16(two, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
  return _mm_xor_si128(alpha, _mm_set1_epi16(0xff));
}
#endif

// Four 8-bit channels added, each saturating at 255.
inline std::uint32_t plus(std::uint32_t x, std::uint32_t y) {
  std::uint32_t rb = (x & 0x00ff00ff) + (y & 0x00ff00ff);
  rb = (rb | (0x01000100 - ((rb >> 8) & 0x00ff00ff))) & 0x00ff00ff;
  std::uint32_t ag = ((x >> 8) & 0x00ff00ff) + ((y >> 8) & 0x00ff00ff);
  ag = (ag | (0x01000100 - ((ag >> 8) & 0x00ff00ff))) & 0x00ff00ff;
  return rb | ag << 8;
}

// A colour (channels 0..1) as cairo quantises a source set from it:
// 16-bit premultiplied channels, rounded, of which pixman takes the high
// bytes.
inline std::uint32_t premultiplied_argb(const std::array<double, 4>& rgba) {
  const double alpha = std::clamp(rgba[3], 0.0, 1.0);
  const auto channel = [&](double v) {
    return static_cast<std::uint32_t>(static_cast<std::uint16_t>(std::clamp(v, 0.0, 1.0) * alpha * 65535.0 + 0.5) >> 8);
  };
  return channel(1) << 24 | channel(rgba[0]) << 16 | channel(rgba[1]) << 8 | channel(rgba[2]);
}

inline std::uint32_t premultiplied_argb(const std::array<std::uint8_t, 4>& rgba) {
  return premultiplied_argb(std::array<double, 4>{rgba[0] / 255.0, rgba[1] / 255.0, rgba[2] / 255.0, rgba[3] / 255.0});
}

}  // namespace vl::quenby::detail
