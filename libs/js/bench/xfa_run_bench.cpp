// XFA script runs timed next to the document script run in the same
// program: one calculate event on a generated form of 10,000 fields (node
// table, globals, names in scope, run) beside an empty document run, and a
// descendant search over a table of 200,000 rows.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "js/run.hpp"
#include "js/xfa/context.hpp"
#include "js/xfa/run.hpp"
#include "js/xfa/som.hpp"

namespace {

using namespace vl::js;

xfa::ScriptNode field(std::string name, std::string som, std::string value) {
  xfa::ScriptNode node;
  node.kind = xfa::XfaNodeKind::Field;
  node.name = std::move(name);
  node.som = std::move(som);
  node.value = std::move(value);
  node.numeric = true;
  return node;
}

// form1 holding `count` fields f0, f1, ... and one named total.
xfa::ScriptNode generated_form(std::size_t count) {
  xfa::ScriptNode form;
  form.kind = xfa::XfaNodeKind::Subform;
  form.name = "form1";
  form.som = "form1[0]";
  for (std::size_t i = 0; i + 1 < count; ++i) {
    const std::string name = "f" + std::to_string(i);
    form.children.push_back(field(name, "form1[0]." + name + "[0]", std::to_string(i)));
  }
  form.children.push_back(field("total", "form1[0].total[0]", ""));
  return form;
}

void BM_DocumentRunEmpty(benchmark::State& state) {
  for (auto _ : state) {
    ScriptOutcome outcome = run_document_script("", EventSpec::document("Console"), {}, {}, {}, default_run_limits());
    benchmark::DoNotOptimize(outcome);
  }
}
BENCHMARK(BM_DocumentRunEmpty)->Unit(benchmark::kMillisecond);

void BM_XfaCalculateOnTenThousandFields(benchmark::State& state) {
  const xfa::ScriptNode form = generated_form(10'000);
  for (auto _ : state) {
    xfa::XfaOutcome outcome =
        xfa::run_xfa_script("this.rawValue = f1.rawValue + f2.rawValue", {"calculate", "form1[0].total[0]", "", ""}, {},
                            form, {100'000, 64}, std::chrono::seconds(10));
    benchmark::DoNotOptimize(outcome);
  }
}
BENCHMARK(BM_XfaCalculateOnTenThousandFields)->Unit(benchmark::kMillisecond);

void BM_ResolveDescendantsOverTwoHundredThousandRows(benchmark::State& state) {
  xfa::XfaContext context = xfa::XfaContext::create(generated_form(199'998), "", {});
  for (auto _ : state) benchmark::DoNotOptimize(xfa::resolve_som(context, 0, "..total"));
}
BENCHMARK(BM_ResolveDescendantsOverTwoHundredThousandRows)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
