// What a script run costs: a fresh context on a fresh thread for an empty
// script (the price every field event pays), and a calculation chain over
// 1,000 fields next to mutool running the same chain over plain objects as a
// whole process in the same run.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "base/bytes.hpp"
#include "js/run.hpp"
#include "testkit/peer_tool.hpp"
#include "testkit/scratch_dir.hpp"

namespace {

using namespace vl;

constexpr int kFields = 1000;

std::vector<js::FieldSnapshot> chain_fields() {
  std::vector<js::FieldSnapshot> fields;
  for (int i = 0; i < kFields; ++i) {
    fields.push_back(js::FieldSnapshot::create("f" + std::to_string(i), js::kTextField, {"1"}));
  }
  return fields;
}

// Each field becomes the one before it plus one, as a chain of calculate
// scripts would leave them.
constexpr const char* kChainScript =
    "for (var i = 1; i < 1000; ++i) getField('f' + i).value = Number(getField('f' + (i - 1)).value) + 1;"
    "getField('f999').value";

constexpr const char* kMutoolScript =
    "var f = []; for (var i = 0; i < 1000; ++i) f.push({value: '1'});\n"
    "for (var i = 1; i < 1000; ++i) f[i].value = String(Number(f[i - 1].value) + 1);\n"
    "print(f[999].value);\n";

void BM_EmptyRun(benchmark::State& state) {
  const js::DocumentSnapshot document{"bench.pdf", {}, 1, 0};
  const auto event = js::EventSpec::document("Console");
  for (auto _ : state) {
    const js::ScriptOutcome outcome = js::run_document_script("", event, document, {}, {}, js::default_run_limits());
    if (outcome.error) {
      state.SkipWithError(outcome.error->c_str());
      return;
    }
  }
}
BENCHMARK(BM_EmptyRun)->Unit(benchmark::kMillisecond);

void BM_CalculationChain(benchmark::State& state) {
  const js::DocumentSnapshot document{"bench.pdf", {}, 1, 0};
  const auto event = js::EventSpec::document("Console");
  const std::vector<js::FieldSnapshot> fields = chain_fields();
  const testkit::ScratchDir dir;
  const bool peer = testkit::tool_available("mutool") &&
                    testkit::write_file(dir.path() / "chain.js", base::to_vec(std::string_view(kMutoolScript)));
  double ours_s = 0;
  double mutool_s = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    const js::ScriptOutcome outcome =
        js::run_document_script(kChainScript, event, document, fields, {}, js::default_run_limits());
    const auto t1 = std::chrono::steady_clock::now();
    if (outcome.error || outcome.result != "1000" || outcome.changed_fields.size() != kFields - 1) {
      state.SkipWithError(outcome.error ? outcome.error->c_str() : "the chain gave a wrong result");
      return;
    }
    ours_s += std::chrono::duration<double>(t1 - t0).count();
    if (peer) {
      const auto m0 = std::chrono::steady_clock::now();
      const testkit::ProcessResult mutool = testkit::run_tool({"mutool", "run", (dir.path() / "chain.js").string()});
      const auto m1 = std::chrono::steady_clock::now();
      if (!mutool.ok() || mutool.out.rfind("1000", 0) != 0) {
        state.SkipWithError(("mutool: " + mutool.describe() + " " + mutool.err).c_str());
        return;
      }
      mutool_s += std::chrono::duration<double>(m1 - m0).count();
    }
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["ours_ms"] = 1000 * ours_s / n;
  if (peer) {
    state.counters["mutool_ms"] = 1000 * mutool_s / n;
    state.counters["ratio"] = ours_s / mutool_s;
  }
}
BENCHMARK(BM_CalculationChain)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
