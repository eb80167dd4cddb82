// One canvas frame's layout and render planning for a 352-page book in
// the continuous layout, scrolling 40 points a frame (the aim is well
// under a millisecond a frame).
#include <benchmark/benchmark.h>

#include <vector>

#include "desktop/canvas/canvas_frame.hpp"
#include "desktop/canvas/page_images.hpp"

namespace vl::desktop::canvas {
namespace {

void BM_FrameLayoutAndPlanning(benchmark::State& state) {
  const std::vector<PageExtent> pages(352, PageExtent{612, 792});
  const Rect canvas = {8, 48, 1432, 912};
  ViewState view;
  view.fit = FitMode::Width;
  PageImages images;
  std::size_t wishes = 0;
  for (auto _ : state) {
    view.scroll_dy = 40;
    FramePlan plan = plan_frame(view, pages, canvas, 1, images);
    wishes += plan.wishes.size();
    benchmark::DoNotOptimize(
        images.plan(std::move(plan.wishes), pages, {view.current_page, plan.visible, plan.scale_key, 1}));
    if (view.current_page + 1 >= pages.size()) view.scroll_request = ScrollRequest{0, 0};
  }
  state.counters["wishes_per_frame"] =
      benchmark::Counter(static_cast<double>(wishes) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_FrameLayoutAndPlanning);

}  // namespace
}  // namespace vl::desktop::canvas

BENCHMARK_MAIN();
