// Throughput of the Catmull-Rom resampler on the sizes a renderer meets:
// photographs and scans drawn smaller than their resolution, in grey, RGB
// and RGBA. Bytes processed are source bytes.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "imaging/resample.hpp"

namespace vl::imaging {

namespace {

std::vector<std::uint8_t> picture(std::uint32_t w, std::uint32_t h, std::uint32_t channels) {
  std::vector<std::uint8_t> px(std::size_t{w} * h * channels);
  std::uint32_t state = 12345;
  for (auto& p : px) {
    state = state * 1664525u + 1013904223u;
    p = static_cast<std::uint8_t>(state >> 24);
  }
  return px;
}

// Arguments: source width, source height, target width, target height,
// channels.
void BM_Resample(benchmark::State& state) {
  const ResampleSize size{static_cast<std::uint32_t>(state.range(0)), static_cast<std::uint32_t>(state.range(1)),
                          static_cast<std::uint32_t>(state.range(2)), static_cast<std::uint32_t>(state.range(3)),
                          static_cast<PixelLayout>(state.range(4))};
  const auto source = picture(size.source_width, size.source_height, static_cast<std::uint32_t>(size.layout));
  auto plan = Resampler::plan(size);
  if (!plan) {
    state.SkipWithError(plan.error().text().c_str());
    return;
  }
  std::vector<std::uint8_t> target(plan.value().target_size());
  std::vector<std::uint8_t> scratch(plan.value().scratch_size());
  for (auto _ : state) {
    const auto done = plan.value().run(source, target, scratch);
    benchmark::DoNotOptimize(target.data());
    if (!done.ok()) state.SkipWithError("run failed");
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(source.size()));
}

BENCHMARK(BM_Resample)
    ->ArgNames({"sw", "sh", "tw", "th", "ch"})
    ->Args({4000, 3000, 1000, 750, 3})   // a photograph at a quarter
    ->Args({4000, 3000, 2000, 1500, 4})  // the same with alpha, at half
    ->Args({2480, 3507, 620, 877, 1})    // an A4 scan at 300 dpi drawn at 75
    ->Args({2480, 3507, 1653, 2338, 1})  // the same scan at 200 dpi
    ->Args({1000, 1000, 997, 997, 3})    // barely smaller: the widest kernels relative to the change
    ->Args({12000, 1200, 1500, 150, 3})  // a wide panorama at an eighth
    ->Args({1366, 2048, 1286, 1928, 4})  // a 201 ppi photograph with a soft mask drawn at 189 dpi
    ->Args({1366, 2048, 653, 979, 1})    // its soft mask drawn at 96 dpi
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

}  // namespace vl::imaging

BENCHMARK_MAIN();
