// Scrolling the Inspector's Pages tab over the 352-page book from its first
// thumbnail to its last, a wheel notch at a time, each time until every
// thumbnail the list asks for is drawn: thumbnails per second, against
// mutool drawing every page at 24 dpi in one process in the same run
// ("ratio" above 1: faster than mutool).
#include <benchmark/benchmark.h>

#include <chrono>
#include <set>
#include <thread>

#include "book_bench.hpp"
#include "desktop/models/organise_state.hpp"
#include "desktop/settings.hpp"
#include "desktop/units/units.hpp"
#include "desktop/widgets.hpp"

namespace vl::desktop {
namespace {

using bench::Clock;
using bench::seconds_since;

// The centre of the list: the first thumbnail's, as the window records it.
std::optional<std::array<float, 2>> first_thumbnail(App& app) {
  for (const auto& [id, node] : app.ctx().widgets().tree().nodes) {
    if (node.role == "CheckBox" && node.label == "Page 1" && node.rect) {
      const auto& r = *node.rect;
      return std::array<float, 2>{(r[0] + r[2]) / 2, (r[1] + r[3]) / 2};
    }
  }
  return std::nullopt;
}

void BM_ScrollingThePagesTab(benchmark::State& state) {
  bench::AgainstMutool tally;
  for (auto _ : state) {
    shell::TestShell shell;
    App app{register_units};
    app.ctx().settings().docking.right_panel = RightPanel::Pages;
    const std::uint64_t count = bench::open_book(app, "view.fit_width_scrolling");
    if (count == 0 || !bench::wait_until_drawn(shell, app)) {
      state.SkipWithError("the book did not open");
      return;
    }
    const std::optional<std::array<float, 2>> over = first_thumbnail(app);
    if (!over) {
      state.SkipWithError("the Pages tab shows no thumbnail");
      return;
    }
    const DocView& view = app.documents()[0];
    std::set<std::uint64_t> drawn;
    const Clock::time_point start = Clock::now();
    for (int notch = 0; notch < 100000 && !drawn.contains(count - 1); ++notch) {
      shell.send({shell::PointerMoved{(*over)[0], (*over)[1]}, shell::ScrollEvent{0, -3}});
      // A page that fails to render would be asked for on every frame.
      for (int frame = 0; frame < 20000 && (shell.frame_due() || organise_of(view).thumbnails.pending() > 0 ||
                                            !thumbnail_wishes_of(view).empty());
           ++frame) {
        if (!shell.pump(app)) std::this_thread::sleep_for(std::chrono::microseconds(200));
      }
      for (std::uint64_t page = 0; page < count; ++page) {
        if (organise_of(view).thumbnails.find(page)) drawn.insert(page);
      }
    }
    if (!tally.add(seconds_since(start), drawn.size(), count, "24")) {
      state.SkipWithError("mutool did not draw the book");
      return;
    }
  }
  state.counters["thumbnails"] = static_cast<double>(tally.our_pages);
  tally.report(state, "thumbnails_per_second");
}
BENCHMARK(BM_ScrollingThePagesTab)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
}  // namespace vl::desktop

BENCHMARK_MAIN();
