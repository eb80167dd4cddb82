#include "image/mask_reduction.hpp"

#include <algorithm>
#include <bit>
#include <vector>

#include "base/fallible.hpp"

namespace vl::interp::detail {

namespace {

// The factor a codec reduced a side of `source` pixels by to `target`
// (ceil(source / factor) == target, the smallest such), or 0 when none
// does.
std::uint32_t factor_for(std::uint32_t source, std::uint32_t target) {
  const std::uint32_t f = static_cast<std::uint32_t>((std::uint64_t{source} + target - 1) / target);
  return (std::uint64_t{source} + f - 1) / f == target ? f : 0;
}

// Rounded means of sums over n pixels each.
void store_means(const std::uint32_t* sums, std::size_t count, std::uint32_t n, std::uint8_t* out) {
  if (std::has_single_bit(n)) {
    const int shift = std::countr_zero(n);
    for (std::size_t i = 0; i < count; ++i) out[i] = static_cast<std::uint8_t>((sums[i] + n / 2) >> shift);
  } else {
    for (std::size_t i = 0; i < count; ++i) out[i] = static_cast<std::uint8_t>((sums[i] + n / 2) / n);
  }
}

}  // namespace

std::optional<ImagePixels> box_mask_to(const ImagePixels& alpha, std::uint32_t width, std::uint32_t height,
                                       const ImageHint& hint) {
  const std::uint32_t w = alpha.width;
  const std::uint32_t h = alpha.height;
  if (alpha.format != ImagePixels::Format::Gray || alpha.bytes.size() != std::size_t{w} * h) return std::nullopt;
  if (width == 0 || height == 0 || width > w || height > h || (width == w && height == h)) return std::nullopt;
  if (hint.width == 0 || hint.height == 0 || width < hint.width || height < hint.height) return std::nullopt;
  const std::uint32_t fx = factor_for(w, width);
  const std::uint32_t fy = factor_for(h, height);
  // A 16 × 16 box of 255s still fits the sums.
  if (fx == 0 || fy == 0 || std::uint64_t{fx} * fy > 256) return std::nullopt;
  ImagePixels out;
  out.format = ImagePixels::Format::Gray;
  out.width = width;
  out.height = height;
  out.interpolate = alpha.interpolate;
  out.x_scale = alpha.x_scale * static_cast<float>(w) / static_cast<float>(width);
  out.y_scale = alpha.y_scale * static_cast<float>(h) / static_cast<float>(height);
  std::vector<std::uint32_t> sums;
  if (!base::try_resize(out.bytes, std::size_t{width} * height) || !base::try_resize(sums, width)) return std::nullopt;
  // Target pixel i covers source pixels [i·fx, (i+1)·fx), the codec's own
  // grid: all but the last column and row are whole boxes.
  const std::uint32_t whole = w / fx;
  for (std::uint32_t j = 0; j < height; ++j) {
    const std::uint32_t first = j * fy;
    const std::uint32_t last = std::min(h, first + fy);
    std::uint8_t* target = out.bytes.data() + std::size_t{j} * width;
    if (fx == 2 && last - first == 2 && whole == width) {
      // The usual halving, two rows at once.
      const std::uint8_t* a = alpha.bytes.data() + std::size_t{first} * w;
      const std::uint8_t* b = a + w;
      for (std::uint32_t i = 0; i < width; ++i) {
        const unsigned sum = unsigned{a[2 * i]} + a[2 * i + 1] + b[2 * i] + b[2 * i + 1];
        target[i] = static_cast<std::uint8_t>((sum + 2) >> 2);
      }
      continue;
    }
    std::fill(sums.begin(), sums.end(), 0u);
    for (std::uint32_t y = first; y < last; ++y) {
      const std::uint8_t* row = alpha.bytes.data() + std::size_t{y} * w;
      if (fx == 2) {
        for (std::uint32_t i = 0; i < whole; ++i) sums[i] += std::uint32_t{row[2 * i]} + row[2 * i + 1];
      } else {
        for (std::uint32_t i = 0; i < whole; ++i) {
          for (std::uint32_t k = 0; k < fx; ++k) sums[i] += row[i * fx + k];
        }
      }
      for (std::uint32_t x = whole * fx; x < w; ++x) sums[whole] += row[x];
    }
    store_means(sums.data(), whole, fx * (last - first), target);
    if (whole < width) store_means(&sums[whole], 1, (w - whole * fx) * (last - first), target + whole);
  }
  return out;
}

}  // namespace vl::interp::detail
