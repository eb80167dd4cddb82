// Ranking the whole command table and tool hub for a typed query, as the
// palette does every frame while it is open: a letter, a short word, and a
// long query that matches little.
#include <benchmark/benchmark.h>

#include "desktop/models/command_search.hpp"

namespace vl::desktop {
namespace {

search::Sources english() {
  return {
      .label = [](const command_table::Command& c) { return std::string(c.label); },
      .available = [](const command_table::Command&) { return true; },
      .translate = [](std::string_view text) { return text; },
      .shortcut = [](const command_table::Shortcut& s) { return commands::shortcut_label(s); },
  };
}

void BM_RankCommands(benchmark::State& state, std::string_view typed) {
  const search::Sources sources = english();
  for (auto _ : state) benchmark::DoNotOptimize(search::rank(search::query_of(typed), sources));
}

BENCHMARK_CAPTURE(BM_RankCommands, one_letter, "r")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_RankCommands, three_letters, "rot")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_RankCommands, twelve_letters, "rotate pages")->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace vl::desktop

BENCHMARK_MAIN();
