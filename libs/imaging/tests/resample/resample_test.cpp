// The resampler against a straightforward reference (the same filter and
// geometry in double precision, pixel by pixel), on a table of sizes that
// shrink, grow, keep one side, and reach the edge cases of the filter.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "imaging/resample.hpp"

namespace vl::imaging {
namespace {

double kernel(double x) {
  x = std::abs(x);
  if (x < 1) return 1.5 * x * x * x - 2.5 * x * x + 1;
  if (x < 2) return -0.5 * x * x * x + 2.5 * x * x - 4 * x + 2;
  return 0;
}

// The weights of every source pixel for target pixel j, normalised over
// the pixels that exist.
std::vector<double> reference_weights(std::uint32_t source, std::uint32_t target, std::uint32_t j) {
  std::vector<double> w(source, 0.0);
  if (source == target) {
    w[j] = 1;
    return w;
  }
  const double scale = double(source) / target;
  const double stretch = std::max(scale, 1.0);
  const double centre = (j + 0.5) * scale;
  double sum = 0;
  for (std::uint32_t i = 0; i < source; ++i) {
    w[i] = kernel((i + 0.5 - centre) / stretch);
    sum += w[i];
  }
  for (double& v : w) v /= sum;
  return w;
}

// Separable filtering in doubles; RGBA premultiplied before and divided
// after. Premultiplied results for RGBA (the honest measure where alpha is
// small), rounded.
std::vector<double> reference(const std::vector<std::uint8_t>& src, const ResampleSize& s, bool premultiplied_out) {
  const int ch = static_cast<int>(s.layout);
  std::vector<double> pre(src.begin(), src.end());
  if (ch == 4)
    for (std::size_t i = 0; i < pre.size(); i += 4)
      for (int c = 0; c < 3; ++c) pre[i + c] = src[i + c] * src[i + 3] / 255.0;
  std::vector<double> vertical(std::size_t{s.source_width} * s.target_height * ch, 0.0);
  for (std::uint32_t j = 0; j < s.target_height; ++j) {
    const auto w = reference_weights(s.source_height, s.target_height, j);
    for (std::uint32_t i = 0; i < s.source_height; ++i) {
      if (w[i] == 0) continue;
      for (std::size_t x = 0; x < std::size_t{s.source_width} * ch; ++x)
        vertical[j * s.source_width * ch + x] += w[i] * pre[i * s.source_width * ch + x];
    }
  }
  std::vector<double> out(std::size_t{s.target_width} * s.target_height * ch, 0.0);
  for (std::uint32_t x = 0; x < s.target_width; ++x) {
    const auto w = reference_weights(s.source_width, s.target_width, x);
    for (std::uint32_t y = 0; y < s.target_height; ++y)
      for (std::uint32_t i = 0; i < s.source_width; ++i)
        for (int c = 0; c < ch; ++c)
          out[(y * s.target_width + x) * ch + c] += w[i] * vertical[(y * s.source_width + i) * ch + c];
  }
  for (double& v : out) v = std::clamp(v, 0.0, 255.0);
  if (ch == 4 && premultiplied_out)
    for (std::size_t i = 0; i < out.size(); i += 4)
      for (int c = 0; c < 3; ++c) out[i + c] = std::min(out[i + c], out[i + 3]);
  return out;
}

// A picture with edges, gradients and noise, and (RGBA) alpha varying from
// opaque to clear, so premultiplication matters.
std::vector<std::uint8_t> test_picture(std::uint32_t w, std::uint32_t h, int ch) {
  std::vector<std::uint8_t> px(std::size_t{w} * h * ch);
  std::uint32_t state = w * 7919u + h;
  for (std::uint32_t y = 0; y < h; ++y)
    for (std::uint32_t x = 0; x < w; ++x)
      for (int c = 0; c < ch; ++c) {
        state = state * 1664525u + 1013904223u;
        int v = ((x / 3 + y / 5 + c) % 2) ? 230 : 20;               // blocks with sharp edges
        v = (v + static_cast<int>(x * 255 / std::max(w, 1u))) / 2;  // a gradient
        v += static_cast<int>((state >> 24) % 17) - 8;              // noise
        if (c == 3) v = static_cast<int>((x + y) * 255 / std::max(w + h - 2, 1u));
        px[(std::size_t{y} * w + x) * ch + c] = static_cast<std::uint8_t>(std::clamp(v, 0, 255));
      }
  return px;
}

struct SizeCase {
  std::uint32_t sw, sh, tw, th;
};

TEST(Resample, MatchesTheReference) {
  const SizeCase sizes[] = {
      {64, 48, 32, 24},    // halves both sides
      {90, 70, 11, 9},     // shrinks by about 8
      {37, 29, 36, 28},    // shrinks by one pixel: wide kernel barely wider
      {40, 30, 40, 10},    // only the height shrinks
      {40, 30, 13, 30},    // only the width shrinks
      {20, 16, 10, 32},    // half width, double height (the device's case)
      {9, 7, 31, 23},      // grows on both sides
      {1, 1, 5, 3},        // a single pixel spread out
      {50, 3, 1, 1},       // everything into one pixel
      {1, 40, 1, 7},       // a one-pixel column
      {300, 2, 7, 2},      // a long strip, kernel covering dozens of pixels
      {200, 40, 150, 13},  // rows longer than one block of columns, the kernel taller than one group of rows
  };
  for (const PixelLayout layout : {PixelLayout::Gray, PixelLayout::Rgb, PixelLayout::Rgba}) {
    const int ch = static_cast<int>(layout);
    for (const SizeCase& c : sizes) {
      SCOPED_TRACE(std::to_string(ch) + " channels " + std::to_string(c.sw) + "x" + std::to_string(c.sh) + " to " +
                   std::to_string(c.tw) + "x" + std::to_string(c.th));
      const ResampleSize size{c.sw, c.sh, c.tw, c.th, layout};
      const auto src = test_picture(c.sw, c.sh, ch);
      const auto ours = resample(src, size);
      ASSERT_TRUE(ours.ok()) << ours.error().text();
      ASSERT_EQ(ours.value().size(), std::size_t{c.tw} * c.th * ch);
      const auto ref = reference(src, size, true);
      int worst = 0;
      for (std::size_t i = 0; i < ref.size(); i += ch) {
        const int alpha = ch == 4 ? ours.value()[i + 3] : 255;
        for (int k = 0; k < ch; ++k) {
          // Compare colour premultiplied by our alpha: a straight value of a
          // nearly clear pixel is noise times 255 / alpha.
          const double mine = k < 3 && ch == 4 ? ours.value()[i + k] * alpha / 255.0 : ours.value()[i + k];
          worst = std::max(worst, static_cast<int>(std::lround(std::abs(mine - ref[i + k]))));
        }
      }
      EXPECT_LE(worst, ch == 4 ? 2 : 1);
    }
  }
}

// Target rows made in runs of their own, from the top, from the bottom and
// one at a time, each with its own scratch, are those of one run over them
// all, to the byte.
TEST(Resample, RowsMadeApartAreThoseOfOneRun) {
  const SizeCase sizes[] = {{200, 150, 61, 47}, {90, 70, 90, 23}, {20, 16, 10, 32}, {64, 48, 32, 24}};
  for (const PixelLayout layout : {PixelLayout::Gray, PixelLayout::Rgba}) {
    const std::size_t ch = static_cast<std::size_t>(layout);
    for (const SizeCase& c : sizes) {
      SCOPED_TRACE(std::to_string(c.sw) + "x" + std::to_string(c.sh) + " to " + std::to_string(c.tw) + "x" +
                   std::to_string(c.th));
      const auto plan = Resampler::plan({c.sw, c.sh, c.tw, c.th, layout});
      ASSERT_TRUE(plan.ok());
      const auto src = test_picture(c.sw, c.sh, static_cast<int>(ch));
      const std::size_t row = std::size_t{c.tw} * ch;
      std::vector<int> made_times(c.th, 0);
      const auto make = [&](TargetRows rows, std::vector<std::uint8_t>& out) {
        std::vector<std::uint64_t> scratch(plan.value().scratch_size() / 8 + 1);
        const auto source = [&](std::uint32_t y, std::uint8_t*) { return src.data() + y * c.sw * ch; };
        const auto sink = [&](std::uint32_t j, std::uint8_t* made) {
          std::memcpy(out.data() + j * row, made, row);
          ++made_times[j];
        };
        // Eight-byte words: the scratch is to be aligned to 8 bytes.
        const std::span<std::uint8_t> bytes(reinterpret_cast<std::uint8_t*>(scratch.data()), scratch.size() * 8);
        ASSERT_TRUE(plan.value().run_rows(source, sink, bytes, rows));
      };
      std::vector<std::uint8_t> whole(row * c.th);
      make({}, whole);
      std::vector<std::uint8_t> halves(whole.size(), 0);
      make({c.th / 2, c.th}, halves);
      make({0, c.th / 2}, halves);
      EXPECT_EQ(halves, whole);
      std::vector<std::uint8_t> singly(whole.size(), 0);
      for (std::uint32_t j = 0; j < c.th; ++j) make({j, j + 1}, singly);
      EXPECT_EQ(singly, whole);
      // Each row once a run: in the whole one, the halves and alone.
      EXPECT_EQ(made_times, std::vector<int>(c.th, 3));
    }
  }
}

TEST(Resample, ScratchIsKnownBeforePlanningAndWithinTheDeviceBudget) {
  struct Row {
    ResampleSize size;
    std::size_t scratch;
  };
  // Two row pointers per ring row, the 16-bit row when the width changes,
  // the ring of source rows (as tall as the vertical kernel: halving is
  // ceil(2 × 4) + 1 = 9 rows), one target row.
  constexpr std::size_t kPointer = sizeof(const std::uint8_t*);
  const Row rows[] = {
      // Same size: nothing.
      {{100, 80, 100, 80, PixelLayout::Rgb}, 0},
      // Only the width: a ring of one row.
      {{100, 80, 50, 80, PixelLayout::Rgb}, 2 * kPointer + 100 * 3 * 2 + 100 * 3 + 50 * 3},
      // Only the height: no 16-bit row.
      {{100, 80, 100, 40, PixelLayout::Gray}, 18 * kPointer + 9 * 100 + 100},
      {{100, 80, 50, 40, PixelLayout::Rgb}, 18 * kPointer + 100 * 3 * 2 + 9 * 100 * 3 + 50 * 3},
      {{100, 80, 50, 40, PixelLayout::Rgba}, 18 * kPointer + 100 * 4 * 2 + 9 * 100 * 4 + 50 * 4},
      {{100, 80, 50, 80, PixelLayout::Rgba}, 2 * kPointer + 100 * 4 * 2 + 100 * 4 + 50 * 4},
  };
  for (const Row& row : rows) {
    const auto query = Resampler::scratch_size(row.size);
    ASSERT_TRUE(query);
    EXPECT_EQ(*query, row.scratch);
    const auto plan = Resampler::plan(row.size);
    ASSERT_TRUE(plan.ok());
    EXPECT_EQ(plan.value().scratch_size(), row.scratch);
    // Never more than the source itself, a 16-bit source row, a target row
    // and two pointers per source row.
    const auto& s = row.size;
    const std::size_t ch = static_cast<std::size_t>(s.layout);
    const std::size_t budget = std::size_t{s.source_width} * s.source_height * ch +
                               std::size_t{s.source_width} * ch * 2 + std::size_t{s.target_width} * ch +
                               2 * kPointer * s.source_height;
    EXPECT_LE(*query, budget);
  }
}

TEST(Resample, RefusesWhatTheLimitsForbid) {
  struct Row {
    ResampleSize size;
    Limits limits;
  };
  Limits narrow;
  narrow.max_resample_source_side = 1000;
  Limits small_weights;
  small_weights.max_filter_weights = 1000;
  Limits small_scratch;
  small_scratch.max_resample_scratch = 100;
  const Row rows[] = {
      // An empty target.
      {{10, 10, 0, 5, PixelLayout::Rgb}, {}},
      // A source over the pixel budget (2^28 pixels).
      {{20000, 20000, 100, 100, PixelLayout::Gray}, {}},
      // A source wider than the resampler takes.
      {{2000, 10, 100, 10, PixelLayout::Gray}, narrow},
      // Filter tables over their limit.
      {{4000, 10, 300, 10, PixelLayout::Gray}, small_weights},
      // Working memory over its limit.
      {{400, 400, 100, 100, PixelLayout::Rgba}, small_scratch},
  };
  for (const Row& row : rows) {
    const auto plan = Resampler::plan(row.size, row.limits);
    EXPECT_FALSE(plan.ok());
  }
  // Buffers too small for the plan are refused, not overrun.
  const auto plan = Resampler::plan({8, 8, 4, 4, PixelLayout::Rgb});
  ASSERT_TRUE(plan.ok());
  std::vector<std::uint8_t> source(8 * 8 * 3 - 1), target(4 * 4 * 3), scratch(plan.value().scratch_size());
  EXPECT_FALSE(plan.value().run(source, target, scratch).ok());
}

}  // namespace
}  // namespace vl::imaging
