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
  // Until the active page's picture is on screen.
  for (int frame = 0; frame < 2000 && !app.active_view()->shown; ++frame) {
    shell.request_repaint();
    shell.pump_until_idle(app);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  if (!app.active_view()->shown) {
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
