// The pass that makes cairo's rows into output bytes puts the background
// beneath as cairo's destination-over paint does, to the byte, over every
// kind of pixel, with backgrounds opaque and translucent, and leaves the
// pixels outside its span as they were but for the byte order.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

#include "cairo_handles.hpp"
#include "output_rows.hpp"
#include "pixel_math.hpp"
#include "premultiplied_pixels.hpp"

namespace vl::quenby::detail {
namespace {

// A width that leaves tails after steps of four pixels.
constexpr int kWidth = 67;
constexpr int kHeight = 16;

std::uint32_t word_at(const std::vector<unsigned char>& bytes, std::size_t at) {
  std::uint32_t w;
  std::memcpy(&w, bytes.data() + at, 4);
  return w;
}

class OutputRows : public testing::TestWithParam<std::array<double, 4>> {};

TEST_P(OutputRows, BackgroundGoesBeneathAsCairoPutsIt) {
  const Cairo& c = cairo();
  const std::array<double, 4> background = GetParam();
  Surface surface(c.cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, kHeight));
  fill_beneath(surface.get());
  const std::vector<unsigned char> before = pixels_of(surface.get());
  {
    CairoContext cr(c.cairo_create(surface.get()));
    c.cairo_set_operator(cr.get(), CAIRO_OPERATOR_DEST_OVER);
    c.cairo_set_source_rgba(cr.get(), background[0], background[1], background[2], background[3]);
    c.cairo_paint(cr.get());
  }
  const std::vector<unsigned char> cairos = pixels_of(surface.get());
  const int stride = c.cairo_image_surface_get_stride(surface.get());
  constexpr std::uint32_t kFrom = 5;
  constexpr std::uint32_t kTo = 62;
  std::vector<unsigned char> ours = before;
  for (int y = 0; y < kHeight; ++y) {
    finish_row(ours.data() + std::size_t(y) * stride, kWidth, kFrom, kTo, premultiplied_argb(background));
  }
  for (int y = 0; y < kHeight; ++y) {
    for (std::uint32_t x = 0; x < kWidth; ++x) {
      const std::size_t at = std::size_t(y) * stride + x * 4;
      const std::uint32_t expected = word_at(x >= kFrom && x < kTo ? cairos : before, at);
      // R G B A bytes from the A R G B word.
      const std::array<unsigned char, 4> rgba{
          static_cast<unsigned char>(expected >> 16), static_cast<unsigned char>(expected >> 8),
          static_cast<unsigned char>(expected), static_cast<unsigned char>(expected >> 24)};
      ASSERT_EQ(0, std::memcmp(ours.data() + at, rgba.data(), 4)) << "pixel " << x << ", " << y;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Backgrounds, OutputRows,
                         testing::Values(std::array<double, 4>{1, 1, 1, 1}, std::array<double, 4>{0.2, 0.55, 0.9, 1},
                                         std::array<double, 4>{0.3, 0.6, 0.9, 0.5},
                                         std::array<double, 4>{1, 0, 0.25, 0.004}));

}  // namespace
}  // namespace vl::quenby::detail
