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
  double ours = 0, theirs = 0;
  std::size_t drawn_pages = 0, mutool_pages = 0;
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
      while (shell.frame_due() || !view.images.submitted().empty() || !view.images.pages().contains(page)) {
        if (!shell.pump(app)) std::this_thread::sleep_for(std::chrono::microseconds(200));
      }
      for (const auto& [cached, image] : view.images.pages()) drawn.insert(cached);
    }
    ours += seconds_since(start);
    drawn_pages += drawn.size();

    const double mutool_rate = bench::mutool_pages_per_second(count);
    if (!(mutool_rate > 0)) {
      state.SkipWithError("mutool did not draw the book");
      return;
    }
    theirs += static_cast<double>(count) / mutool_rate;
    mutool_pages += count;
  }
  const double rate = static_cast<double>(drawn_pages) / ours;
  const double mutool_rate = static_cast<double>(mutool_pages) / theirs;
  state.counters["pages_per_second"] = rate;
  state.counters["mutool_pages_per_second"] = mutool_rate;
  state.counters["ratio"] = rate / mutool_rate;
}
BENCHMARK(BM_PagingAtFitWidth)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
}  // namespace vl::desktop

BENCHMARK_MAIN();
