// FormCalc: lexing plus parsing of a 256 KiB generated script (bytes per
// second), and a calculate that sums 1,000 rows, beside the same sum as
// JavaScript through the script host, which pays for an engine context.
#include <benchmark/benchmark.h>

#include <string>

#include "../tests/formcalc_tree.hpp"
#include "js/formcalc/parser.hpp"
#include "js/formcalc/run.hpp"
#include "js/run.hpp"

namespace vl::js::formcalc {
namespace {

std::string generated_script() {
  std::string s;
  for (int i = 0; s.size() < 262'000; ++i) {
    s += "if (Row[" + std::to_string(i % 7) + "].amount > " + std::to_string(i) +
         ") then total = total + sum(a, b.c, \"text\") * 2 endif\n";
  }
  return s;
}

void BM_FormcalcLexAndParse(benchmark::State& state) {
  const std::string script = generated_script();
  for (auto _ : state) {
    auto program = parse_program(script);
    benchmark::DoNotOptimize(program);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * script.size()));
}
BENCHMARK(BM_FormcalcLexAndParse);

void BM_FormcalcSumOfRows(benchmark::State& state) {
  testing::TreeContext form;
  const NodeHandle sub = form.add(0, "Sub", NodeKind::Subform);
  for (int i = 0; i < 1000; ++i) {
    const NodeHandle row = form.add(sub, "Row", NodeKind::Subform);
    form.add(row, "amount", NodeKind::Field, std::to_string(i), true);
  }
  form.set_script_node(sub);
  for (auto _ : state) {
    const RunOutcome out = execute("sum(Row[*].amount)", {}, form, 100'000, 64, std::chrono::seconds(1));
    if (out.result != "499500") state.SkipWithError("wrong sum");
  }
}
BENCHMARK(BM_FormcalcSumOfRows)->Unit(benchmark::kMicrosecond);

void BM_JavaScriptSumOfRows(benchmark::State& state) {
  const std::string script =
      "var rows = []; for (var i = 0; i < 1000; i++) rows.push({amount: i});"
      "var s = 0; for (var j = 0; j < rows.length; j++) s += rows[j].amount; console.println(s);";
  for (auto _ : state) {
    auto out =
        run_document_script(script, EventSpec::document("Console"), DocumentSnapshot{}, {}, {}, default_run_limits());
    benchmark::DoNotOptimize(out);
  }
}
BENCHMARK(BM_JavaScriptSumOfRows)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace vl::js::formcalc
BENCHMARK_MAIN();
