#include "image/bilevel_coverage.hpp"

#include <algorithm>
#include <bit>
#include <cstring>
#include <vector>

#include "base/fallible.hpp"

namespace vl::interp::detail {

namespace {

// The first source index of each of `target` boxes over `source`, and the
// end: box j holds [starts[j], starts[j + 1]).
std::vector<std::uint32_t> box_starts(std::uint32_t source, std::uint32_t target) {
  std::vector<std::uint32_t> starts(std::size_t{target} + 1);
  for (std::uint64_t j = 0; j <= target; ++j) {
    starts[j] = static_cast<std::uint32_t>((j * source + target - 1) / target);
  }
  return starts;
}

// The 64 bits from byte `at` on, the first bit highest; row has 8 bytes of
// slack past its end.
std::uint64_t word_at(const std::uint8_t* row, std::size_t at) {
  std::uint64_t w;
  std::memcpy(&w, row + at, sizeof w);
  if constexpr (std::endian::native == std::endian::little) w = __builtin_bswap64(w);
  return w;
}

// Without a popcount instruction in the baseline target, std::popcount is
// a library call per word; this stays inline.
std::uint32_t ones_in(std::uint64_t v) {
  v -= (v >> 1) & 0x5555555555555555u;
  v = (v & 0x3333333333333333u) + ((v >> 2) & 0x3333333333333333u);
  v = (v + (v >> 4)) & 0x0f0f0f0f0f0f0f0fu;
  return static_cast<std::uint32_t>((v * 0x0101010101010101u) >> 56);
}

// The 1 bits among bits [a, b) of a padded row.
std::uint32_t ones_between(const std::uint8_t* row, std::size_t a, std::size_t b) {
  std::uint32_t count = 0;
  while (a < b) {
    const auto shift = static_cast<unsigned>(a & 7);
    const std::size_t take = std::min<std::size_t>(b - a, 64 - shift);
    const std::uint64_t bits = (word_at(row, a >> 3) << shift) >> (64 - take);
    count += ones_in(bits);
    a += take;
  }
  return count;
}

}  // namespace

std::optional<ImagePixels> box_bilevel(const ImageSamples& samples, std::uint32_t width, std::uint32_t height,
                                       std::array<std::uint8_t, 2> levels) {
  if (samples.components != 1 || samples.bits != 1 || width == 0 || height == 0 || width > samples.width ||
      height > samples.height) {
    return std::nullopt;
  }
  const std::size_t row_bytes = samples.row_bytes();
  if (samples.data.size() < row_bytes * samples.height) return std::nullopt;
  ImagePixels out;
  out.format = ImagePixels::Format::Gray;
  out.width = width;
  out.height = height;
  if (!base::try_resize(out.bytes, std::size_t{width} * height)) return std::nullopt;
  const std::vector<std::uint32_t> columns = box_starts(samples.width, width);
  const std::vector<std::uint32_t> rows = box_starts(samples.height, height);
  // Rows are read a word at a time where 8 bytes follow them in the data,
  // and the last ones from a copy with that slack; the 1 bits each target
  // column has gathered over its box's rows so far.
  std::vector<std::uint8_t> slack(row_bytes + 8, 0);
  std::vector<std::uint32_t> ones(width);
  const std::uint64_t zero_level = levels[0];
  const std::uint64_t one_level = levels[1];
  for (std::uint32_t j = 0; j < height; ++j) {
    std::fill(ones.begin(), ones.end(), 0);
    for (std::uint32_t y = rows[j]; y < rows[j + 1]; ++y) {
      const std::uint8_t* row = samples.data.data() + std::size_t{y} * row_bytes;
      if (std::size_t{y + 1} * row_bytes + 8 > samples.data.size()) {
        std::memcpy(slack.data(), row, row_bytes);
        row = slack.data();
      }
      for (std::uint32_t i = 0; i < width; ++i) ones[i] += ones_between(row, columns[i], columns[i + 1]);
    }
    std::uint8_t* dst = out.bytes.data() + std::size_t{j} * width;
    const std::uint64_t box_rows = rows[j + 1] - rows[j];
    for (std::uint32_t i = 0; i < width; ++i) {
      const std::uint64_t n = box_rows * (columns[i + 1] - columns[i]);
      const std::uint64_t set = ones[i];
      dst[i] = static_cast<std::uint8_t>((zero_level * (n - set) + one_level * set + n / 2) / n);
    }
  }
  return out;
}

}  // namespace vl::interp::detail
