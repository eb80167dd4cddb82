// The form-filling tool's per-frame work on a form of 2,000 widgets over
// ten Letter pages: finding the widget under the pointer on a page shown,
// and one Tab (the tab stops listed and the next one found), walked
// through every stop. Each stays well under a millisecond a frame.
#include <benchmark/benchmark.h>

#include "tools/field_fill/tab_order.hpp"
#include "tools/field_fill/widget_hit.hpp"

namespace vl::desktop {
namespace {

constexpr std::uint64_t kPages = 10;
constexpr std::size_t kFields = 2000;

// Twenty rows of ten text fields on each page, every third one a check
// box, which Tab passes over.
std::vector<forms::Field> form() {
  std::vector<forms::Field> fields;
  for (std::size_t i = 0; i < kFields; ++i) {
    forms::Field field;
    field.name = "f" + std::to_string(i);
    field.kind = i % 3 == 2 ? forms::FieldKind::CheckBox : forms::FieldKind::Text;
    forms::Widget widget;
    const std::size_t on_page = i % (kFields / kPages);
    widget.page = i / (kFields / kPages);
    const double x = 30 + static_cast<double>(on_page % 10) * 55, y = 40 + static_cast<double>(on_page / 10) * 35;
    widget.rect = {x, 792 - y - 20, x + 50, 792 - y};
    field.widgets.push_back(widget);
    fields.push_back(std::move(field));
  }
  return fields;
}

void BM_HitTest(benchmark::State& state) {
  const std::vector<forms::Field> fields = form();
  const render::inspect::PageGeometry geometry{"1", {0, 0, 612, 792}, 612, 792, 0};
  const canvas::PagePlacement placement{{100, 50, 100 + 612, 50 + 792}, {612, 792}, 0};
  std::size_t hits = 0;
  float y = 60;
  for (auto _ : state) {
    const auto hit = forms_ui::widget_under(fields, 3, placement, geometry, {400, y});
    hits += hit.has_value();
    benchmark::DoNotOptimize(hit);
    y = y > 800 ? 60 : y + 7;
  }
  state.counters["hit share"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_HitTest)->Unit(benchmark::kMicrosecond);

void BM_TabWalk(benchmark::State& state) {
  const std::vector<forms::Field> fields = form();
  forms_ui::TabStop at{0, 0, 0};
  std::size_t tabs = 0;
  for (auto _ : state) {
    const std::vector<forms_ui::TabStop> stops = forms_ui::tab_stops(fields);
    const std::optional<forms_ui::TabStop> next = forms_ui::next_stop(stops, at.field, at.widget, true);
    if (next) at = *next;
    ++tabs;
    benchmark::DoNotOptimize(at);
  }
  state.counters["tabs"] = static_cast<double>(tabs);
}
BENCHMARK(BM_TabWalk)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace vl::desktop

BENCHMARK_MAIN();
