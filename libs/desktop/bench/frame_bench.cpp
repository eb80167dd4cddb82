// One whole frame of the desktop program (the per-frame logic and the UI
// pass) with 20 open tabs whose page pictures are drawn already, so the
// workers are idle: what every repaint costs the UI thread.
#include <benchmark/benchmark.h>

#include <chrono>
#include <thread>

#include "desktop/app.hpp"
#include "shell/test_shell.hpp"
#include "testkit/small_pdfs.hpp"

namespace vl::desktop {
namespace {

constexpr int kTabs = 20;

void BM_FrameWithTwentyIdleTabs(benchmark::State& state) {
  shell::TestShell shell;
  App app;
  const auto pdf = testkit::pdf(testkit::document("", 3));
  for (int i = 0; i < kTabs; ++i) {
    if (!app.open_pdf_bytes("tab" + std::to_string(i) + ".pdf", std::nullopt, pdf, std::nullopt).ok()) {
      state.SkipWithError("a tab did not open");
      return;
    }
  }
  // Until the active tab's pages are drawn and nothing more is asked for.
  const auto drawn = [&] {
    const canvas::RasterMemory memory = app.active_view()->images.raster_memory();
    return memory.page_count > 0 && memory.pending_requests == 0;
  };
  for (int frame = 0; frame < 2000 && !drawn(); ++frame) {
    shell.request_repaint();
    shell.pump_until_idle(app);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  if (!drawn()) {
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
