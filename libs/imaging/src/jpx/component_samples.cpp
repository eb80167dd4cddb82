/*
 * Turns separate planes of integer samples into interleaved bytes. Each chosen component is
 * handled on its own: its scale is worked out once from precision and sign, then its samples go to
 * every stride-th byte, resampled if its grid differs from the image's. The colour conversion
 * works in place on such bytes and needs exactly three to a pixel.
 */
#include "jpx/component_samples.hpp"

#include <algorithm>
#include <cmath>

namespace vl::imaging::detail {

namespace {

// One component's values, mapped to 0..255.
struct Scale {
  std::int64_t offset;  // added first: centres signed values
  std::int64_t max;     // the largest unsigned value
  int shift;            // more than 8 bits: dropped with rounding
  bool stretch;         // fewer than 8 bits: stretched to 0..255

  std::uint8_t operator()(std::int32_t raw) const {
    const std::int64_t v = std::clamp<std::int64_t>(raw + offset, 0, max);
    // Rounding can pass the top: a 12-bit 4095 gives (4095 + 8) >> 4 = 256, hence the limit of
    // 255.
    if (shift > 0)
      return static_cast<std::uint8_t>(std::min<std::int64_t>((v + (std::int64_t{1} << (shift - 1))) >> shift, 255));
    // Half of max is added to round: 10 of 31 gives (2550 + 15) / 31 = 82.
    if (stretch) return static_cast<std::uint8_t>((v * 255 + max / 2) / max);
    return static_cast<std::uint8_t>(v);
  }
};

Scale scale_of(const opj_image_comp_t& comp, bool keep_small_values) {
  // Keeps the shifts below in range and max at least 1, as the stretch divides by it.
  const int precision = static_cast<int>(std::clamp<std::uint32_t>(comp.prec, 1, 31));
  Scale s{};
  // Signed 8-bit values gain 128, so -128 becomes 0 and 127 becomes 255.
  s.offset = comp.sgnd != 0 ? std::int64_t{1} << (precision - 1) : 0;
  s.max = (std::int64_t{1} << precision) - 1;
  s.shift = precision > 8 ? precision - 8 : 0;
  s.stretch = precision < 8 && !keep_small_values;
  return s;
}

}  // namespace

void interleave_components(const opj_image_t& image, const std::vector<std::uint32_t>& indices, std::uint32_t width,
                           std::uint32_t height, bool keep_small_values, std::uint8_t* out) {
  const std::size_t stride = indices.size();
  for (std::size_t n = 0; n < indices.size(); ++n) {
    const opj_image_comp_t& comp = image.comps[indices[n]];
    // A component without samples is filled with 0, and the others keep their places.
    if (comp.data == nullptr || comp.w == 0 || comp.h == 0) {
      for (std::size_t i = 0; i < std::size_t{width} * height; ++i) out[i * stride + n] = 0;
      continue;
    }
    const Scale scale = scale_of(comp, keep_small_values);
    const bool full_grid = comp.w == width && comp.h == height;
    for (std::uint32_t y = 0; y < height; ++y) {
      // Takes the nearest sample at or before the position: with 50 rows for a height of 100, row
      // 99 reads 4950 / 100 = 49, the last. The product needs 64 bits.
      const std::uint32_t cy = full_grid ? y : static_cast<std::uint32_t>(std::uint64_t{y} * comp.h / height);
      const OPJ_INT32* row = comp.data + std::size_t{cy} * comp.w;
      std::uint8_t* dst = out + (std::size_t{y} * width) * stride + n;
      if (full_grid) {
        for (std::uint32_t x = 0; x < width; ++x, dst += stride) *dst = scale(row[x]);
      } else {
        for (std::uint32_t x = 0; x < width; ++x, dst += stride)
          *dst = scale(row[static_cast<std::uint32_t>(std::uint64_t{x} * comp.w / width)]);
      }
    }
  }
}

void sycc_to_rgb(std::uint8_t* pixels, std::size_t count) {
  // Strong colours leave the byte range: y = 255 with cr = 127 gives 433, held to 255.
  const auto clamp = [](double v) { return static_cast<std::uint8_t>(std::clamp(std::lround(v), 0L, 255L)); };
  for (std::size_t i = 0; i < count; ++i, pixels += 3) {
    // All three are read before any is written, since the results replace them.
    const double y = pixels[0];
    const double cb = pixels[1] - 128.0;
    const double cr = pixels[2] - 128.0;
    pixels[0] = clamp(y + 1.402 * cr);
    pixels[1] = clamp(y - 0.344136 * cb - 0.714136 * cr);
    pixels[2] = clamp(y + 1.772 * cb);
  }
}

}  // namespace vl::imaging::detail
