// Paging through a 352-page book at fit width in the application, page by
// page, each time until everything the canvas asks for is drawn: pages
// per second, against mutool drawing every page at 96 dpi in one process
// in the same run ("ratio" above 1: faster than mutool).
#include <benchmark/benchmark.h>

#include <chrono>
#include <set>
#include <thread>

#include "book_bench.hpp"
#include "desktop/canvas/canvas.hpp"
#include "desktop/units/units.hpp"

namespace vl::desktop {
namespace {

using bench::Clock;
using bench::seconds_since;

void BM_PagingAtFitWidth(benchmark::State& state) {
  bench::AgainstMutool tally;
  for (auto _ : state) {
    shell::TestShell shell;
    App app{register_units};
    const std::uint64_t count = bench::open_book(app, "view.fit_width_scrolling");
    if (count == 0) {
      state.SkipWithError("the book did not open");
      return;
    }
    std::set<std::uint64_t> drawn;
    const Clock::time_point start = Clock::now();
    for (std::uint64_t page = 0; page < count; ++page) {
      canvas::go_to_page(*app.active_view(), page, count);
      shell.request_repaint();
      const DocView& view = app.documents()[0];
      while (shell.frame_due() || !canvas_state(view).images.submitted().empty() ||
             !canvas_state(view).images.pages().contains(page)) {
        if (!shell.pump(app)) std::this_thread::sleep_for(std::chrono::microseconds(200));
      }
      for (const auto& [cached, image] : canvas_state(view).images.pages()) drawn.insert(cached);
    }
    if (!tally.add(seconds_since(start), drawn.size(), count, "96")) {
      state.SkipWithError("mutool did not draw the book");
      return;
    }
  }
  tally.report(state, "pages_per_second");
}
BENCHMARK(BM_PagingAtFitWidth)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
}  // namespace vl::desktop

BENCHMARK_MAIN();
