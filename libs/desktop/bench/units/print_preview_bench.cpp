// The Print dialog's sheet preview over a 352-page book. Paging: stepping
// through every sheet, each time until the preview holds every page image
// of the shown sheet, one page a sheet and two; sheets per second against
// mutool drawing every page at 96 dpi in one process in the same run
// ("ratio" above 1: faster than mutool). Frame: the layout and the render
// requests the dialog works out every frame, which must stay far within a
// frame's time.
#include <benchmark/benchmark.h>

#include <chrono>
#include <thread>

#include "book_bench.hpp"
#include "desktop/models/preview_images.hpp"
#include "desktop/models/preview_requests.hpp"
#include "desktop/units/units.hpp"
#include "dialogs/print/print_body.hpp"
#include "dialogs/print/print_dialog.hpp"

namespace vl::desktop {
namespace {

using bench::Clock;
using bench::seconds_since;

std::vector<print::Size> page_sizes(const App& app) {
  std::vector<print::Size> sizes;
  for (const auto& page : app.engine().document(app.documents()[0].id)->view().pages) {
    sizes.push_back({page.width, page.height});
  }
  return sizes;
}

std::vector<std::string> page_labels(const App& app) {
  std::vector<std::string> labels;
  for (const auto& page : app.engine().document(app.documents()[0].id)->view().pages) labels.push_back(page.label);
  return labels;
}

// range(0): pages a sheet (1 fits each page to its sheet).
void BM_PreviewPaging(benchmark::State& state) {
  double ours = 0;
  std::size_t sheets_shown = 0, pages = 0;
  for (auto _ : state) {
    shell::TestShell shell;
    App app{register_units};
    if (bench::open_book(app, "print.dialog") == 0) {
      state.SkipWithError("the book did not open");
      return;
    }
    print_ui::PrintSettings& settings = app.unit<PrintDialog>().state();
    if (state.range(0) > 1) {
      settings.layout_mode = print_ui::LayoutMode::Multiple;
      settings.pages_per_sheet = static_cast<std::uint32_t>(state.range(0));
    }
    const std::vector<print::Size> sizes = page_sizes(app);
    pages = sizes.size();
    const print_ui::SheetPlan plan = print_ui::plan_sheets(settings, sizes, page_labels(app));
    const DocView& view = app.documents()[0];
    const Clock::time_point start = Clock::now();
    for (std::uint32_t sheet = 0; sheet < plan.sheets.size(); ++sheet) {
      settings.sheet_index = sheet;
      shell.request_repaint();
      const auto shown = [&] {
        for (const print::Placement& placement : plan.sheets[sheet].placements) {
          if (!preview_of(view).find(placement.page)) return false;
        }
        return true;
      };
      while (shell.frame_due() || preview_of(view).pending() > 0 || !shown()) {
        if (!shell.pump(app)) std::this_thread::sleep_for(std::chrono::microseconds(200));
      }
    }
    ours += seconds_since(start);
    sheets_shown += plan.sheets.size();
  }
  const double rate = static_cast<double>(sheets_shown) / ours;
  const double mutool_rate = bench::mutool_pages_per_second(pages, "96");
  if (mutool_rate == 0) state.SkipWithError("mutool did not draw the book");
  state.counters["sheets_per_second"] = rate;
  state.counters["mutool_pages_per_second"] = mutool_rate;
  state.counters["ratio"] = rate / mutool_rate;
}
BENCHMARK(BM_PreviewPaging)->Arg(1)->Arg(2)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// range(0): 0 one page a sheet, 2 two a sheet, -1 a booklet.
void BM_PreviewFrameWork(benchmark::State& state) {
  shell::TestShell shell;
  App app{register_units};
  OpenSaveWorkflow::open_file(app.ctx(), bench::kBook);
  if (app.documents().empty()) {
    state.SkipWithError("the book did not open");
    return;
  }
  print_ui::PrintSettings settings = app.unit<PrintDialog>().state();
  if (state.range(0) > 0) {
    settings.layout_mode = print_ui::LayoutMode::Multiple;
    settings.pages_per_sheet = static_cast<std::uint32_t>(state.range(0));
  } else if (state.range(0) < 0) {
    settings.layout_mode = print_ui::LayoutMode::Booklet;
  }
  const std::vector<print::Size> sizes = page_sizes(app);
  const std::vector<std::string> labels = page_labels(app);
  std::size_t sheet = 0;
  for (auto _ : state) {
    // Twice, as the dialog does: once for the requests, once to draw.
    const print_ui::SheetPlan planned = print_ui::plan_sheets(settings, sizes, labels);
    benchmark::DoNotOptimize(print_ui::preview_requests(planned.sheets, sheet, sizes, 1, 4096));
    const print_ui::SheetPlan drawn = print_ui::plan_sheets(settings, sizes, labels);
    benchmark::DoNotOptimize(drawn.sheets.data());
    sheet = drawn.sheets.empty() ? 0 : (sheet + 1) % drawn.sheets.size();
  }
}
BENCHMARK(BM_PreviewFrameWork)->Arg(0)->Arg(2)->Arg(-1)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace vl::desktop

BENCHMARK_MAIN();
