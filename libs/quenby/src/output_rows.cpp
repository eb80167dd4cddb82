/*
 * Turns a finished cairo row into output bytes in place. A row is cut into three runs, and only
 * the middle one gets the background, so the test for it is settled at compile time and not per
 * pixel. SSE2 takes the pixels in fours, and the scalar loop does the remainder or, without SSE2,
 * the whole run.
 */
#include "output_rows.hpp"

#include <algorithm>
#include <cstring>

#include "pixel_math.hpp"

namespace vl::quenby::detail {

namespace {

// Alpha and green stay, red and blue change places: 0x80112233 becomes 0x80332211, which
// little-endian memory holds as 11 22 33 80.
std::uint32_t swapped(std::uint32_t argb) {
  return (argb & 0xff00ff00u) | ((argb >> 16) & 0xffu) | ((argb & 0xffu) << 16);
}

std::uint32_t beneath(std::uint32_t argb, std::uint32_t background) {
  return plus(argb, times(background, 255 - (argb >> 24)));
}

template <bool kBeneath>
void finish_pixels(std::uint8_t* p, std::uint32_t count, std::uint32_t background) {
  std::uint32_t i = 0;
#if defined(__SSE2__)
  // Four pixels a step: the background times 255 − alpha, then a
  // saturating add.
  const __m128i zero = _mm_setzero_si128();
  const __m128i background16 = _mm_unpacklo_epi8(_mm_set1_epi32(static_cast<int>(background)), zero);
  const __m128i green_alpha = _mm_set1_epi32(static_cast<int>(0xff00ff00u));
  const __m128i low = _mm_set1_epi32(0xff);
  const auto under = [&](__m128i two) { return times(background16, transparency(two)); };
  for (; i + 4 <= count; i += 4) {
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + std::size_t{i} * 4));
    if constexpr (kBeneath) {
      const __m128i add = _mm_packus_epi16(under(_mm_unpacklo_epi8(v, zero)), under(_mm_unpackhi_epi8(v, zero)));
      v = _mm_adds_epu8(v, add);
    }
    v = _mm_or_si128(_mm_and_si128(v, green_alpha), _mm_or_si128(_mm_and_si128(_mm_srli_epi32(v, 16), low),
                                                                 _mm_slli_epi32(_mm_and_si128(v, low), 16)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p + std::size_t{i} * 4), v);
  }
#endif
  for (; i < count; ++i) {
    std::uint32_t argb;
    std::memcpy(&argb, p + std::size_t{i} * 4, 4);
    // The background is an ARGB word too, so it has to be added before red and blue are swapped.
    if constexpr (kBeneath) argb = beneath(argb, background);
    argb = swapped(argb);
    std::memcpy(p + std::size_t{i} * 4, &argb, 4);
  }
}

}  // namespace

void finish_row(std::uint8_t* row, std::uint32_t w, std::uint32_t from, std::uint32_t to, std::uint32_t background) {
  to = std::min(to, w);
  from = std::min(from, to);
  // A zero background adds nothing to a pixel, so the middle run is emptied and the whole row is
  // only swapped.
  if (background == 0) from = to;
  finish_pixels<false>(row, from, 0);
  finish_pixels<true>(row + std::size_t{from} * 4, to - from, background);
  finish_pixels<false>(row + std::size_t{to} * 4, w - to, 0);
}

}  // namespace vl::quenby::detail
