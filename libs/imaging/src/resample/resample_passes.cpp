#include "resample/resample_passes.hpp"

#include <algorithm>
#include <cstring>
#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vl::imaging::detail {

namespace {

// round(v / 255) for v in 0..255 × 255, without a division.
inline std::uint8_t divide_255(std::uint32_t v) {
  v += 128;
  return static_cast<std::uint8_t>((v + (v >> 8)) >> 8);
}

inline std::uint8_t clamp_byte(std::int32_t v) { return static_cast<std::uint8_t>(std::clamp(v, 0, 255)); }

template <typename Out>
constexpr int vertical_shift() {
  return std::is_same_v<Out, std::uint8_t> ? kWeightBits : kWeightBits - kIntermediateBits;
}

template <typename Out>
inline void store_value(std::int32_t v, Out* out) {
  if constexpr (std::is_same_v<Out, std::uint8_t>) {
    *out = clamp_byte(v);
  } else {
    *out = static_cast<std::int16_t>(v);
  }
}

#if defined(__SSE2__)

// Two 16-bit weights side by side, as _mm_madd_epi16 pairs them.
inline __m128i weight_pair(std::int16_t a, std::int16_t b) {
  return _mm_set1_epi32(static_cast<int>(static_cast<std::uint16_t>(a) | static_cast<std::uint32_t>(b) << 16));
}

// w[0] and w[1] as a pair, read at once (x86 is little-endian).
inline __m128i weight_pair_at(const std::int16_t* w) {
  int pair = 0;
  std::memcpy(&pair, w, sizeof pair);
  return _mm_set1_epi32(pair);
}

// Sixteen columns of up to a group of rows, weighed in registers: rows two
// at a time, their bytes interleaved so that one multiply-add weighs both
// (an odd last row is paired with itself at weight 0). The sums start at
// the rounding (first group) or at acc, and end in acc or (last group)
// shifted into out.
template <typename Out>
void vertical_16(const std::uint8_t* const* rows, const std::int16_t* weights, std::uint32_t count, std::size_t x,
                 bool first, bool last, std::int32_t* acc, Out* out) {
  constexpr int kShift = vertical_shift<Out>();
  const __m128i zero = _mm_setzero_si128();
  __m128i sum[4];
  for (int i = 0; i < 4; ++i) {
    sum[i] = first ? _mm_set1_epi32(1 << (kShift - 1)) : _mm_load_si128(reinterpret_cast<const __m128i*>(acc) + i);
  }
  for (std::uint32_t k = 0; k < count; k += 2) {
    const bool pair = k + 1 < count;
    const __m128i w = weight_pair(weights[k], pair ? weights[k + 1] : std::int16_t{0});
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rows[k] + x));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rows[pair ? k + 1 : k] + x));
    const __m128i lo = _mm_unpacklo_epi8(a, b);
    const __m128i hi = _mm_unpackhi_epi8(a, b);
    sum[0] = _mm_add_epi32(sum[0], _mm_madd_epi16(_mm_unpacklo_epi8(lo, zero), w));
    sum[1] = _mm_add_epi32(sum[1], _mm_madd_epi16(_mm_unpackhi_epi8(lo, zero), w));
    sum[2] = _mm_add_epi32(sum[2], _mm_madd_epi16(_mm_unpacklo_epi8(hi, zero), w));
    sum[3] = _mm_add_epi32(sum[3], _mm_madd_epi16(_mm_unpackhi_epi8(hi, zero), w));
  }
  if (!last) {
    for (int i = 0; i < 4; ++i) _mm_store_si128(reinterpret_cast<__m128i*>(acc) + i, sum[i]);
    return;
  }
  for (__m128i& v : sum) v = _mm_srai_epi32(v, kShift);
  const __m128i low = _mm_packs_epi32(sum[0], sum[1]);
  const __m128i high = _mm_packs_epi32(sum[2], sum[3]);
  if constexpr (std::is_same_v<Out, std::uint8_t>) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_packus_epi16(low, high));
  } else {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), low);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 8), high);
  }
}

#endif

// Blocks of columns, each through groups of rows: few enough rows at once
// that reading them stays sequential, the sums kept between groups.
template <typename Out>
void vertical_row_of(const std::uint8_t* const* rows, const std::int16_t* weights, std::uint32_t count,
                     std::size_t elements, Out* out) {
  constexpr int kShift = vertical_shift<Out>();
  constexpr std::size_t kBlock = 512;
  constexpr std::uint32_t kGroup = 8;
  alignas(16) std::int32_t acc[kBlock];
  for (std::size_t x0 = 0; x0 < elements; x0 += kBlock) {
    const std::size_t n = std::min(kBlock, elements - x0);
    for (std::uint32_t k0 = 0; k0 < count; k0 += kGroup) {
      const std::uint32_t group = std::min(kGroup, count - k0);
      const bool first = k0 == 0;
      const bool last = k0 + group == count;
      std::size_t x = 0;
#if defined(__SSE2__)
      for (; x + 16 <= n; x += 16)
        vertical_16(rows + k0, weights + k0, group, x0 + x, first, last, acc + x, out + x0 + x);
#endif
      for (; x < n; ++x) {
        std::int32_t sum = first ? std::int32_t{1} << (kShift - 1) : acc[x];
        for (std::uint32_t k = k0; k < k0 + group; ++k) sum += weights[k] * rows[k][x0 + x];
        if (last) {
          store_value(sum >> kShift, out + x0 + x);
        } else {
          acc[x] = sum;
        }
      }
    }
  }
}

// One target pixel of a horizontal pass, the plain way.
template <int Channels>
void horizontal_pixel(const std::int16_t* p, const std::int16_t* w, std::uint32_t count, std::uint8_t* out) {
  constexpr int kShift = kWeightBits + kIntermediateBits;
  std::int32_t acc[Channels];
  for (int c = 0; c < Channels; ++c) acc[c] = std::int32_t{1} << (kShift - 1);
  for (std::uint32_t k = 0; k < count; ++k, p += Channels) {
    for (int c = 0; c < Channels; ++c) acc[c] += w[k] * p[c];
  }
  for (int c = 0; c < Channels; ++c) out[c] = clamp_byte(acc[c] >> kShift);
}

#if defined(__SSE2__)

// Three or four channels: two neighbouring pixels interleaved channel by
// channel, so that one multiply-add weighs both. Three channels read two
// values past the pair (an unused fourth lane).
template <int Channels>
void horizontal_pixel_sse2(const std::int16_t* p, const std::int16_t* w, std::uint32_t count, std::uint8_t* out) {
  static_assert(Channels == 3 || Channels == 4);
  constexpr int kShift = kWeightBits + kIntermediateBits;
  __m128i acc = _mm_set1_epi32(1 << (kShift - 1));
  std::uint32_t k = 0;
  for (; k + 1 < count; k += 2, p += 2 * Channels) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i pixels = _mm_unpacklo_epi16(v, _mm_srli_si128(v, 2 * Channels));
    acc = _mm_add_epi32(acc, _mm_madd_epi16(pixels, weight_pair_at(w + k)));
  }
  if (k < count) {
    const __m128i v = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
    acc = _mm_add_epi32(acc, _mm_madd_epi16(_mm_unpacklo_epi16(v, _mm_setzero_si128()), weight_pair(w[k], 0)));
  }
  acc = _mm_srai_epi32(acc, kShift);
  const __m128i bytes = _mm_packus_epi16(_mm_packs_epi32(acc, acc), acc);
  const auto word = static_cast<std::uint32_t>(_mm_cvtsi128_si32(bytes));
  std::memcpy(out, &word, Channels);
}

// One channel: eight taps at a time, summed across the lanes at the end.
void gray_pixel_sse2(const std::int16_t* p, const std::int16_t* w, std::uint32_t count, std::uint8_t* out) {
  constexpr int kShift = kWeightBits + kIntermediateBits;
  __m128i acc = _mm_setzero_si128();
  std::uint32_t k = 0;
  for (; k + 8 <= count; k += 8) {
    acc = _mm_add_epi32(acc, _mm_madd_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + k)),
                                            _mm_loadu_si128(reinterpret_cast<const __m128i*>(w + k))));
  }
  acc = _mm_add_epi32(acc, _mm_shuffle_epi32(acc, _MM_SHUFFLE(1, 0, 3, 2)));
  acc = _mm_add_epi32(acc, _mm_shuffle_epi32(acc, _MM_SHUFFLE(2, 3, 0, 1)));
  std::int32_t sum = _mm_cvtsi128_si32(acc) + (std::int32_t{1} << (kShift - 1));
  for (; k < count; ++k) sum += w[k] * p[k];
  *out = clamp_byte(sum >> kShift);
}

#endif

template <int Channels>
void horizontal_row_of(const std::int16_t* in, std::size_t elements, const FilterAxis& axis, std::uint8_t* out) {
  for (std::uint32_t j = 0; j < axis.target; ++j, out += Channels) {
    const std::int16_t* w = axis.weights.data() + std::size_t{j} * axis.taps;
    const std::int16_t* p = in + std::size_t{axis.first[j]} * Channels;
    const std::uint32_t count = axis.count[j];
#if defined(__SSE2__)
    if constexpr (Channels == 1) {
      // Fewer than eight taps go faster the plain way.
      if (count >= 8) {
        gray_pixel_sse2(p, w, count, out);
        continue;
      }
    } else {
      // The pixels whose wide reads stay inside the row.
      constexpr std::size_t kOverread = Channels == 3 ? 2 : 0;
      if ((std::size_t{axis.first[j]} + count) * Channels + kOverread <= elements) {
        horizontal_pixel_sse2<Channels>(p, w, count, out);
        continue;
      }
    }
#endif
    horizontal_pixel<Channels>(p, w, count, out);
  }
}

}  // namespace

void vertical_row(const std::uint8_t* const* rows, const std::int16_t* weights, std::uint32_t count,
                  std::size_t elements, std::uint8_t* out) {
  vertical_row_of(rows, weights, count, elements, out);
}

void vertical_row(const std::uint8_t* const* rows, const std::int16_t* weights, std::uint32_t count,
                  std::size_t elements, std::int16_t* out) {
  vertical_row_of(rows, weights, count, elements, out);
}

void horizontal_row(const std::int16_t* in, std::size_t elements, const FilterAxis& axis, int channels,
                    std::uint8_t* out) {
  switch (channels) {
    case 1: return horizontal_row_of<1>(in, elements, axis, out);
    case 3: return horizontal_row_of<3>(in, elements, axis, out);
    default: return horizontal_row_of<4>(in, elements, axis, out);
  }
}

void premultiply_row(const std::uint8_t* in, std::size_t pixels, std::uint8_t* out) {
  std::size_t i = 0;
#if defined(__SSE2__)
  // Four pixels at a time, each channel times its alpha in 16 bits, then
  // divide_255 on every lane; the alpha bytes are put back as they were.
  const __m128i zero = _mm_setzero_si128();
  const __m128i half = _mm_set1_epi16(128);
  const __m128i alpha_bytes = _mm_set1_epi32(static_cast<int>(0xff000000u));
  for (; i + 4 <= pixels; i += 4, in += 16, out += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
    const auto times_alpha = [&](__m128i c) {
      // Each pixel's alpha (lane 3 of 4) spread to its four lanes.
      const __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(c, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
      const __m128i t = _mm_add_epi16(_mm_mullo_epi16(c, a), half);
      return _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
    };
    const __m128i product =
        _mm_packus_epi16(times_alpha(_mm_unpacklo_epi8(v, zero)), times_alpha(_mm_unpackhi_epi8(v, zero)));
    const __m128i merged = _mm_or_si128(_mm_andnot_si128(alpha_bytes, product), _mm_and_si128(alpha_bytes, v));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), merged);
  }
#endif
  for (; i < pixels; ++i, in += 4, out += 4) {
    const std::uint32_t a = in[3];
    out[0] = divide_255(in[0] * a);
    out[1] = divide_255(in[1] * a);
    out[2] = divide_255(in[2] * a);
    out[3] = static_cast<std::uint8_t>(a);
  }
}

void clamp_to_alpha_row(std::uint8_t* pixels, std::size_t count) {
  std::size_t i = 0;
#if defined(__SSE2__)
  for (; i + 4 <= count; i += 4, pixels += 16) {
    auto* p = reinterpret_cast<__m128i*>(pixels);
    const __m128i v = _mm_loadu_si128(p);
    // Each pixel's alpha byte in all four of its bytes.
    __m128i a = _mm_srli_epi32(v, 24);
    a = _mm_or_si128(a, _mm_slli_epi32(a, 8));
    a = _mm_or_si128(a, _mm_slli_epi32(a, 16));
    _mm_storeu_si128(p, _mm_min_epu8(v, a));
  }
#endif
  for (; i < count; ++i, pixels += 4) {
    for (int c = 0; c < 3; ++c) pixels[c] = std::min(pixels[c], pixels[3]);
  }
}

void unpremultiply_row(const std::uint8_t* in, std::size_t count, std::uint8_t* out) {
  for (std::size_t i = 0; i < count; ++i, in += 4, out += 4) {
    const std::uint32_t a = in[3];
    out[3] = in[3];
    if (a == 0) {
      out[0] = out[1] = out[2] = 0;
      continue;
    }
    if (a == 255) {
      std::memcpy(out, in, 3);
      continue;
    }
    for (int c = 0; c < 3; ++c) out[c] = static_cast<std::uint8_t>((in[c] * 255 + a / 2) / a);
  }
}

}  // namespace vl::imaging::detail
