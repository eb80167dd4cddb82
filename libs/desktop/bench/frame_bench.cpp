// One whole frame of the desktop program (the per-frame logic and the UI
// pass) with 20 open tabs whose page pictures are drawn already, so the
// workers are idle: what every repaint costs the UI thread.
#include <benchmark/benchmark.h>

#include "book_bench.hpp"
#include "testkit/small_pdfs.hpp"

namespace vl::desktop {
namespace {

constexpr int kTabs = 20;

void BM_FrameWithTwentyIdleTabs(benchmark::State& state) {
  shell::TestShell shell;
  App app;
  const auto pdf = testkit::pdf(testkit::document("", 3));
  for (int i = 0; i < kTabs; ++i) {
    if (!OpenSaveWorkflow::open_pdf_bytes(app.ctx(), "tab" + std::to_string(i) + ".pdf", std::nullopt, pdf,
                                          std::nullopt, std::nullopt)
             .ok()) {
      state.SkipWithError("a tab did not open");
      return;
    }
  }
  if (!bench::wait_until_drawn(shell, app)) {
    state.SkipWithError("the page was never drawn");
    return;
  }
  for (auto _ : state) {
    shell.request_repaint();
    benchmark::DoNotOptimize(shell.pump(app));
  }
}
BENCHMARK(BM_FrameWithTwentyIdleTabs)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace vl::desktop

BENCHMARK_MAIN();
