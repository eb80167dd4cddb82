#include "image/bilevel_coverage.hpp"

#include <algorithm>
#include <bit>
#include <cstring>
#include <vector>

#include "base/fallible.hpp"
#include "base/parallel_chunks.hpp"

namespace vl::interp::detail {

namespace {

// Target rows a band when threads share them out: each reads a few
// hundred source rows.
constexpr std::size_t kRowsABand = 16;

// The 64 bits from byte `at` on, the first bit highest; 8 bytes must follow
// `at`.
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

// The 1 bits among bits [a, b) of a row with slack for whole-word reads.
std::uint64_t ones_between(const std::uint8_t* row, std::size_t a, std::size_t b) {
  std::uint64_t count = 0;
  while (a < b) {
    const auto shift = static_cast<unsigned>(a & 7);
    const std::size_t take = std::min<std::size_t>(b - a, 64 - shift);
    count += ones_in((word_at(row, a >> 3) << shift) >> (64 - take));
    a += take;
  }
  return count;
}

// The first byte from `at` on, before `end`, other than `fill` (0 or 0xff);
// end when none. A word at a time: most of a scan's row is one of them.
std::size_t next_other_byte(const std::uint8_t* row, std::size_t at, std::size_t end, std::uint8_t fill) {
  const std::uint64_t pattern = fill ? ~std::uint64_t{0} : 0;
  for (; at + 8 <= end; at += 8) {
    std::uint64_t w;
    std::memcpy(&w, row + at, sizeof w);
    w ^= pattern;
    if (w == 0) continue;
    if constexpr (std::endian::native == std::endian::little) return at + (std::countr_zero(w) >> 3);
    return at + (std::countl_zero(w) >> 3);
  }
  for (; at < end; ++at) {
    if (row[at] != fill) return at;
  }
  return end;
}

bool bit_at(const std::uint8_t* row, std::size_t x) { return (row[x >> 3] >> (7 - (x & 7))) & 1; }

// Whether the first `bits` bits of a row are all 0 (0), all 1 (1) or
// mixed (-1): scans are mostly blank rows of paper.
int uniform_row(const std::uint8_t* row, std::size_t bits) {
  const std::size_t whole = bits / 8;
  const std::uint8_t first = row[0];
  if (first != 0 && first != 0xff) return -1;
  if (next_other_byte(row, 1, whole, first) < whole) return -1;
  if (const auto tail = static_cast<unsigned>(bits % 8); tail != 0) {
    const auto mask = static_cast<std::uint8_t>(0xff00 >> tail);
    if ((row[whole] & mask) != (first & mask)) return -1;
  }
  return first == 0 ? 0 : 1;
}

// One target pixel's span over the source, in units of 1/target of a
// source pixel: it starts inside source pixel `first` and ends inside
// `last`, which it covers by first_part and last_part units (the same
// pixel, covered by first_part, when first == last); the pixels between
// are covered whole.
struct Span {
  std::uint32_t first = 0, last = 0;
  std::uint64_t first_part = 0, last_part = 0;
};

std::vector<Span> spans(std::uint32_t source, std::uint32_t target) {
  std::vector<Span> out(target);
  for (std::uint64_t j = 0; j < target; ++j) {
    const std::uint64_t from = j * source;
    const std::uint64_t to = (j + 1) * source;
    Span& s = out[j];
    s.first = static_cast<std::uint32_t>(from / target);
    s.last = static_cast<std::uint32_t>((to - 1) / target);
    s.first_part = std::min<std::uint64_t>((std::uint64_t{s.first} + 1) * target, to) - from;
    s.last_part = s.last == s.first ? 0 : to - std::uint64_t{s.last} * target;
  }
  return out;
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
  const std::vector<Span> columns = spans(samples.width, width);
  const std::vector<Span> rows = spans(samples.height, height);
  const std::uint64_t area = std::uint64_t{samples.width} * samples.height;
  const std::uint64_t zero_level = levels[0];
  const std::uint64_t one_level = levels[1];
  // Each target column's share of a source row whose bits are all 1.
  std::vector<std::uint64_t> full(width);
  for (std::uint32_t i = 0; i < width; ++i) {
    const Span& c = columns[i];
    full[i] =
        c.first == c.last ? c.first_part : c.first_part + c.last_part + std::uint64_t{c.last - c.first - 1} * width;
  }
  // Target rows in bands that other threads may take, each band with its
  // own sums and row copy.
  base::for_each_range_helped(height, kRowsABand, [&](std::size_t from, std::size_t to) {
    const auto first = static_cast<std::uint32_t>(from);
    const auto end = static_cast<std::uint32_t>(to);
    // Rows are read a word at a time where 8 bytes follow them in the data,
    // and the last ones from a copy with that slack.
    std::vector<std::uint8_t> slack(row_bytes + 8, 0);
    const auto row_at = [&](std::uint32_t y) {
      const std::uint8_t* row = samples.data.data() + std::size_t{y} * row_bytes;
      if (std::size_t{y + 1} * row_bytes + 8 <= samples.data.size()) return row;
      std::memcpy(slack.data(), row, row_bytes);
      return static_cast<const std::uint8_t*>(slack.data());
    };
    // Each target column's painted area so far, in units of 1/width ×
    // 1/height of a source pixel; a whole box is samples.width ×
    // samples.height of them.
    std::vector<std::uint64_t> ones(width);
    for (std::uint32_t j = first; j < end; ++j) {
      std::fill(ones.begin(), ones.end(), 0);
      const Span& r = rows[j];
      // The share of this target row in source rows all of 1 bits, given to
      // every column at the end.
      std::uint64_t full_rows = 0;
      for (std::uint32_t y = r.first; y <= r.last; ++y) {
        const std::uint64_t row_part = y == r.first ? r.first_part : y == r.last ? r.last_part : height;
        const std::uint8_t* row = row_at(y);
        if (const int uniform = uniform_row(row, samples.width); uniform >= 0) {
          if (uniform == 1) full_rows += row_part;
          continue;
        }
        for (std::uint32_t i = 0; i < width; ++i) {
          const Span& c = columns[i];
          const std::uint32_t n = c.last - c.first + 1;
          std::uint64_t set;
          if (n <= 57) {
            // The whole span from one word: its first bit highest, its last
            // lowest.
            const std::uint64_t bits = (word_at(row, c.first >> 3) << (c.first & 7)) >> (64 - n);
            const std::uint64_t all = (std::uint64_t{1} << n) - 1;
            if (bits == 0 || bits == all) {
              // Paper or ink, as most of a scan's row is: the columns before
              // the first one over the next byte of other bits take it
              // whole. They all lie from this column's last pixel on.
              const std::uint8_t fill = bits == 0 ? 0 : 0xff;
              const std::uint64_t to = std::max<std::uint64_t>(
                  std::min<std::uint64_t>(
                      std::uint64_t{next_other_byte(row, c.last >> 3, row_bytes, fill)} * 8 * width / samples.width,
                      width),
                  i + 1);
              if (fill) {
                for (std::uint32_t k = i; k < to; ++k) ones[k] += full[k] * row_part;
              }
              i = static_cast<std::uint32_t>(to - 1);
              continue;
            }
            const std::uint64_t first = bits >> (n - 1);
            const std::uint64_t last = n > 1 ? bits & 1 : 0;
            set = first * c.first_part + last * c.last_part + (ones_in(bits) - first - last) * width;
          } else {
            set = (bit_at(row, c.first) ? c.first_part : 0) + (bit_at(row, c.last) ? c.last_part : 0) +
                  ones_between(row, std::size_t{c.first} + 1, c.last) * width;
          }
          ones[i] += set * row_part;
        }
      }
      std::uint8_t* dst = out.bytes.data() + std::size_t{j} * width;
      for (std::uint32_t i = 0; i < width; ++i) {
        const std::uint64_t set = ones[i] + full[i] * full_rows;
        dst[i] = static_cast<std::uint8_t>((zero_level * (area - set) + one_level * set + area / 2) / area);
      }
    }
  });
  return out;
}

}  // namespace vl::interp::detail
