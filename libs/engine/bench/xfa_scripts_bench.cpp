// A scripted XFA form of the corpus (resolve_nodes_0) opened by one
// vellarin-cli process, which lays it out and runs its opening scripts and
// calculations, next to mutool drawing the same file in the same run.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "testkit/corpus.hpp"
#include "testkit/peer_tool.hpp"
#include "testkit/scratch_dir.hpp"

namespace {

using namespace vl;
using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

void BM_OpenWithScriptsVersusMutoolDraw(benchmark::State& state) {
  const std::filesystem::path form = testkit::corpus_dir() / "pdfium__resolve_nodes_0.pdf";
  if (!testkit::tool_available("mutool") || !std::filesystem::exists(form)) {
    state.SkipWithError("needs mutool and the corpus");
    return;
  }
  const testkit::ScratchDir dir;
  std::filesystem::copy_file(form, dir.path() / "form.pdf");
  std::ofstream(dir.path() / "steps.json") << R"([{"tool": "doc_open", "args": {"path": "form.pdf"}}])";
  double ours = 0;
  double mutool = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    const testkit::ProcessResult ran = testkit::run_tool(
        {VL_CLI, "run", "--script", (dir.path() / "steps.json").string(), "--root", dir.path().string()});
    ours += seconds_since(t0);
    if (!ran.ok()) {
      state.SkipWithError(("vellarin-cli: " + ran.err).c_str());
      return;
    }
    const auto t1 = Clock::now();
    testkit::run_tool({"mutool", "draw", "-q", "-o", (dir.path() / "page%d.png").string(), form.string()});
    mutool += seconds_since(t1);
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["ours_s"] = ours / n;
  state.counters["mutool_s"] = mutool / n;
  state.counters["ratio_mutool"] = ours / mutool;
}
BENCHMARK(BM_OpenWithScriptsVersusMutoolDraw)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
