// Prepare Form's hit tests on a page of 2,000 widgets, as the tool runs
// them every frame the pointer moves: the widget under the pointer (the
// last one, the worst case, and none), the primary's handles, and a
// marquee over a quarter of the page.
#include <benchmark/benchmark.h>

#include "desktop/models/field_selection.hpp"

namespace vl::desktop::prepare {
namespace {

constexpr int kColumns = 40;
constexpr int kRows = 50;

// A 40 by 50 grid of small text fields over a Letter page.
std::vector<forms::Field> grid() {
  std::vector<forms::Field> fields;
  for (int row = 0; row < kRows; ++row) {
    for (int column = 0; column < kColumns; ++column) {
      forms::Field field;
      field.name = "f" + std::to_string(row) + "_" + std::to_string(column);
      forms::Widget widget;
      widget.page = 0;
      const double x = 6 + column * 15.0, y = 780 - row * 15.5;
      widget.rect = {x, y - 12, x + 12, y};
      field.widgets.push_back(widget);
      fields.push_back(std::move(field));
    }
  }
  return fields;
}

const canvas::PagePlacement kPlacement{{100, 50, 712, 842}, {612, 792}, 0};
const render::inspect::PageGeometry kGeometry{"1", {0, 0, 612, 792}, 612, 792, 0};

void BM_WidgetUnderPointer(benchmark::State& state, std::array<float, 2> pointer) {
  const std::vector<forms::Field> fields = grid();
  for (auto _ : state) benchmark::DoNotOptimize(widget_at(fields, 0, kPlacement, kGeometry, pointer));
}
// The last widget of the grid, and a point between widgets.
BENCHMARK_CAPTURE(BM_WidgetUnderPointer, last_widget, std::array<float, 2>{100 + 591 + 6, 50 + 12 + 49 * 15.5f + 6})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_WidgetUnderPointer, no_widget, std::array<float, 2>{100 + 19.5f, 50 + 14})
    ->Unit(benchmark::kMicrosecond);

void BM_HandlesAndMarquee(benchmark::State& state) {
  const std::vector<forms::Field> fields = grid();
  PrepareState selection;
  selection.primary = WidgetKey{fields.back().name, 0};
  for (auto _ : state) {
    const forms::Widget* primary = widget_of(fields, *selection.primary);
    const canvas::Rect screen = widget_screen_rect(kPlacement, kGeometry, primary->rect);
    benchmark::DoNotOptimize(corner_handle_at(screen, {400, 400}));
    benchmark::DoNotOptimize(widgets_meeting(fields, 0, kPlacement, kGeometry, {100, 50, 406, 446}));
  }
}
BENCHMARK(BM_HandlesAndMarquee)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace vl::desktop::prepare

BENCHMARK_MAIN();
