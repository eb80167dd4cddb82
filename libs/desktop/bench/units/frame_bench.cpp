// One whole frame of the desktop program (the per-frame logic and the UI
// pass) with 20 open tabs whose page pictures are drawn already, so the
// workers are idle: what every repaint costs the UI thread; and what the
// bars with an open menu cost over the pages alone (Read mode), as a ratio
// of the two in one run.
#include <benchmark/benchmark.h>

#include "book_bench.hpp"
#include "desktop/units/units.hpp"
#include "testkit/small_pdfs.hpp"

namespace vl::desktop {
namespace {

constexpr int kTabs = 20;

bool opened_tabs(App& app) {
  const auto pdf = testkit::pdf(testkit::document("", 3));
  for (int i = 0; i < kTabs; ++i) {
    if (!OpenSaveWorkflow::open_pdf_bytes(app.ctx(), "tab" + std::to_string(i) + ".pdf", std::nullopt, pdf,
                                          std::nullopt, std::nullopt)
             .ok())
      return false;
  }
  return true;
}

// Whether the last frame drew an open menu's entries.
bool menu_open(const App& app) {
  for (const auto& [id, node] : app.tree().nodes) {
    if (node.role == "MenuItem") return true;
  }
  return false;
}

void BM_FrameWithTwentyIdleTabs(benchmark::State& state) {
  shell::TestShell shell;
  App app{register_units};
  if (!opened_tabs(app)) {
    state.SkipWithError("a tab did not open");
    return;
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

// The timed loop draws the bars with the File menu open; as many frames
// in Read mode follow it, and the counters give both means and their ratio.
void BM_BarsWithMenuAgainstReadMode(benchmark::State& state) {
  shell::TestShell shell;
  App app{register_units};
  if (!opened_tabs(app) || !bench::wait_until_drawn(shell, app)) {
    state.SkipWithError("the tabs did not open and draw");
    return;
  }
  // Alt pressed and let go alone opens File.
  shell.send({shell::KeyEvent{shell::Key::LeftAlt, true, false, {.alt = true}}});
  shell.pump_until_idle(app);
  shell.send({shell::KeyEvent{shell::Key::LeftAlt, false, false, {}}});
  shell.pump_until_idle(app);
  shell.request_repaint();
  shell.pump(app);
  if (!menu_open(app)) {
    state.SkipWithError("the menu did not open");
    return;
  }
  const auto frame = [&] {
    shell.request_repaint();
    const bench::Clock::time_point start = bench::Clock::now();
    benchmark::DoNotOptimize(shell.pump(app));
    return bench::seconds_since(start);
  };
  double with_bars = 0;
  std::int64_t frames = 0;
  for (auto _ : state) {
    with_bars += frame();
    ++frames;
  }
  if (!menu_open(app) || !app.apply_setting_override("mode", "read").ok()) {
    state.SkipWithError("the menu closed while measured, or Read mode was refused");
    return;
  }
  shell.request_repaint();
  shell.pump_until_idle(app);
  double read = 0;
  for (std::int64_t i = 0; i < frames; ++i) read += frame();
  state.counters["bars_menu_us"] = with_bars / static_cast<double>(frames) * 1e6;
  state.counters["read_mode_us"] = read / static_cast<double>(frames) * 1e6;
  state.counters["ratio"] = read > 0 ? with_bars / read : 0;
}
BENCHMARK(BM_BarsWithMenuAgainstReadMode)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace vl::desktop

BENCHMARK_MAIN();
