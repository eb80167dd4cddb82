// Encoding a rendered page: a US Letter page at 150 dpi (1275 × 1650) of
// white paper with lines of dark "text" strokes, a coloured block and a
// grey gradient, in each format.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "imaging/encode_image.hpp"

namespace vl::imaging {
namespace {

constexpr std::uint32_t kWidth = 1275;
constexpr std::uint32_t kHeight = 1650;

base::ByteVec page_pixels() {
  base::ByteVec px(std::size_t{kWidth} * kHeight * 4, 255);
  for (std::uint32_t y = 0; y < kHeight; ++y) {
    for (std::uint32_t x = 0; x < kWidth; ++x) {
      std::uint8_t* p = &px[(std::size_t{y} * kWidth + x) * 4];
      const bool text_line = y % 30 < 14 && y > 150 && y < 900 && x > 150 && x < 1100;
      if (text_line && (x * 7 + y * 3) % 11 < 4) p[0] = p[1] = p[2] = 20;
      if (y > 1000 && y < 1300 && x > 150 && x < 600) p[0] = 200, p[1] = 80, p[2] = 20;
      if (y > 1000 && y < 1300 && x > 700 && x < 1100) p[0] = p[1] = p[2] = static_cast<std::uint8_t>(x - 700);
    }
  }
  return px;
}

void BM_EncodePage(benchmark::State& state) {
  const auto format = static_cast<ImageFormat>(state.range(0));
  const base::ByteVec px = page_pixels();
  std::size_t size = 0;
  for (auto _ : state) {
    const auto file = encode_image(kWidth, kHeight, px, format, 90);
    size = file.ok() ? file.value().size() : 0;
    benchmark::DoNotOptimize(size);
  }
  state.counters["bytes"] = static_cast<double>(size);
  state.SetLabel(std::string(name(format)));
}
BENCHMARK(BM_EncodePage)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vl::imaging
BENCHMARK_MAIN();
