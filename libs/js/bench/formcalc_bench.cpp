// FormCalc: lexing plus parsing of a 256 KiB generated script (bytes per
// second), and a calculate that sums 1,000 rows of an XFA form, beside the
// same sum as XFA JavaScript, which pays for an engine context. Both run on
// their script thread over the form's node table.
#include <benchmark/benchmark.h>

#include <string>

#include "js/formcalc/parser.hpp"
#include "js/formcalc/run.hpp"
#include "js/xfa/run.hpp"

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

// form1 > Sub > 1,000 Row subforms, each with a numeric amount 0..999; the
// calculate is Sub's.
xfa::ScriptNode rows_form() {
  xfa::ScriptNode sub;
  sub.name = "Sub";
  sub.som = "form1[0].Sub[0]";
  for (int i = 0; i < 1000; ++i) {
    xfa::ScriptNode row;
    row.name = "Row";
    row.som = sub.som + ".Row[" + std::to_string(i) + "]";
    row.instance_index = static_cast<std::uint64_t>(i);
    row.repeatable = true;
    xfa::ScriptNode amount;
    amount.kind = xfa::XfaNodeKind::Field;
    amount.name = "amount";
    amount.som = row.som + ".amount[0]";
    amount.value = std::to_string(i);
    amount.numeric = true;
    row.children.push_back(std::move(amount));
    sub.children.push_back(std::move(row));
  }
  xfa::ScriptNode form;
  form.name = "form1";
  form.som = "form1[0]";
  form.children.push_back(std::move(sub));
  return form;
}

const xfa::ScriptEvent kSubCalculate{"calculate", "form1[0].Sub[0]", "", ""};

// Both runs take a copy of the tree, as the engine hands one to each run,
// and wait for their script thread: timed by the clock, not the CPU.
void BM_FormcalcSumOfRows(benchmark::State& state) {
  const xfa::ScriptNode form = rows_form();
  for (auto _ : state) {
    const xfa::XfaOutcome out =
        run_formcalc("sum(Row[*].amount)", kSubCalculate, {}, form, {100'000, 64}, std::chrono::seconds(10));
    if (out.result != "499500") state.SkipWithError("wrong sum");
  }
}
BENCHMARK(BM_FormcalcSumOfRows)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_XfaJavaScriptSumOfRows(benchmark::State& state) {
  const xfa::ScriptNode form = rows_form();
  const std::string script =
      "var rows = this.resolveNodes('Row[*]'); var s = 0;"
      "for (var i = 0; i < rows.length; i++) s += rows.item(i).amount.rawValue; s";
  for (auto _ : state) {
    const xfa::XfaOutcome out =
        xfa::run_xfa_script(script, kSubCalculate, {}, form, {100'000, 64}, std::chrono::seconds(10));
    if (out.result != "499500") state.SkipWithError("wrong sum");
  }
}
BENCHMARK(BM_XfaJavaScriptSumOfRows)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
}  // namespace vl::js::formcalc
BENCHMARK_MAIN();
