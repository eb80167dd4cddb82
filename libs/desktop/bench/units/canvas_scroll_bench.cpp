// One frame of the program while the 352-page book scrolls 40 points a
// frame in the continuous layout at fit width: the canvas's painting pass
// and render planning with the rest of the UI pass around them, on the UI
// thread only (CPU time; the render workers run beside it). The aim for
// the canvas's part is well under a millisecond a frame.
#include <benchmark/benchmark.h>

#include "book_bench.hpp"
#include "desktop/units/units.hpp"

namespace vl::desktop {
namespace {

void BM_FrameScrollingTheBook(benchmark::State& state) {
  shell::TestShell shell;
  App app{register_units};
  const std::uint64_t count = bench::open_book(app, "view.fit_width_scrolling");
  if (count == 0) {
    state.SkipWithError("the book did not open");
    return;
  }
  if (!bench::wait_until_drawn(shell, app)) {
    state.SkipWithError("the first pages were never drawn");
    return;
  }
  for (auto _ : state) {
    DocView& view = *app.active_view();
    if (view.canvas.current_page + 1 >= count) {
      view.canvas.scroll_request = canvas::ScrollRequest{0, 0};
    } else {
      view.canvas.scroll_dy = 40;
    }
    shell.request_repaint();
    benchmark::DoNotOptimize(shell.pump(app));
  }
  state.counters["pages_on_screen"] = static_cast<double>(app.active_view()->pages_on_screen.size());
}
BENCHMARK(BM_FrameScrollingTheBook)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace vl::desktop

BENCHMARK_MAIN();
