// The dock layout's structural check and one edit on the largest layout
// the limits allow: 4096 panels in tab groups of four under a balanced tree
// of splits. An edit checks, copies and checks again, so it should cost
// about two checks and a copy.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "ui/docking/model.hpp"

namespace vl::ui::docking {
namespace {

constexpr std::size_t kPanels = 4096;

Layout largest_layout() {
  std::vector<Node> level;
  for (std::size_t i = 0; i < kPanels; i += 4) {
    std::vector<PanelId> group;
    for (std::size_t j = i; j < i + 4; ++j) group.push_back("panel" + std::to_string(j));
    level.push_back(Node{Tabs{std::move(group), 0}});
  }
  while (level.size() > 1) {
    std::vector<Node> next;
    for (std::size_t i = 0; i + 1 < level.size(); i += 2)
      next.push_back(Node{Split{SplitAxis::Horizontal, SplitSize::ratio(0.5f), level[i], level[i + 1]}});
    level = std::move(next);
  }
  return Layout{std::move(level.front()), {}};
}

void BM_IsValid(benchmark::State& state) {
  const Layout layout = largest_layout();
  for (auto _ : state) benchmark::DoNotOptimize(layout.is_valid().ok());
  state.SetItemsProcessed(state.iterations() * kPanels);
}
BENCHMARK(BM_IsValid)->Unit(benchmark::kMicrosecond);

// A move there and back, so every iteration edits the same layout.
void BM_ApplyMove(benchmark::State& state) {
  Layout layout = largest_layout();
  const Action there = action::Move{"panel0", "panel4095", SplitPlacement{Zone::Right}};
  const Action back = action::Move{"panel0", "panel1", TabPlacement{"panel1"}};
  for (auto _ : state) {
    if (!layout.apply(there).ok() || !layout.apply(back).ok()) state.SkipWithError("edit refused");
  }
  state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(BM_ApplyMove)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace vl::ui::docking

BENCHMARK_MAIN();
