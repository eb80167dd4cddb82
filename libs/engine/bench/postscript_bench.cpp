// The PostScript writer over pages that are already drawn: US Letter
// pictures at 144 dpi (1224 × 1584) handed over by a stand-in renderer, so
// the figure is the writer's own (hex digits on white, lines, headers).
#include <benchmark/benchmark.h>

#include <cstdint>

#include "engine/exporting.hpp"

namespace vl::engine::exporting {
namespace {

void BM_PostScriptLetterPages(benchmark::State& state) {
  const auto pages = static_cast<std::size_t>(state.range(0));
  render::raster::PageImage image;
  image.width = 1224;
  image.height = 1584;
  image.pixels.resize(std::size_t{1224} * 1584 * 4);
  for (std::size_t i = 0; i < image.pixels.size(); ++i) image.pixels[i] = static_cast<std::uint8_t>(i * 7 % 251);
  const std::vector<std::pair<float, float>> sizes(pages, {612, 792});
  const DrawPage draw = [&](std::uint64_t, float) { return image; };
  std::size_t bytes = 0;
  for (auto _ : state) {
    const auto out = postscript(sizes, draw, std::nullopt);
    bytes = out.ok() ? out->size() : 0;
    benchmark::DoNotOptimize(bytes);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_PostScriptLetterPages)->Arg(1)->Arg(22)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vl::engine::exporting

BENCHMARK_MAIN();
