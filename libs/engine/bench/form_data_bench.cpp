// Form data out and in as whole processes, next to pdftk in the same run, on
// pdfjs__prefilled_f1040.pdf: one vellarin-cli process exporting the fields
// as FDF and as XFDF against pdftk generate_fdf, and one importing that FDF
// and saving against pdftk fill_form.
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

// Argument: 0 export as FDF, 1 export as XFDF, 2 import the FDF and save.
void BM_FormDataVersusPdftk(benchmark::State& state) {
  const int job = static_cast<int>(state.range(0));
  if (!testkit::corpus_available() || !testkit::tool_available("pdftk")) {
    state.SkipWithError("needs the corpus and pdftk");
    return;
  }
  const testkit::ScratchDir dir;
  std::filesystem::copy_file(testkit::corpus_dir() / "pdfjs__prefilled_f1040.pdf", dir.path() / "f1040.pdf");
  const std::string form = (dir.path() / "f1040.pdf").string();
  // The data both sides import: pdftk's own export of the form.
  testkit::run_tool({"pdftk", form, "generate_fdf", "output", (dir.path() / "data.fdf").string()});
  const char* const exports[] = {"out.fdf", "out.xfdf"};
  std::ofstream(dir.path() / "steps.json")
      << R"([{"tool": "doc_open", "args": {"path": "f1040.pdf"}},)"
      << (job < 2 ? std::string(R"({"tool": "doc_export_data", "args": {"doc": 1, "what": "fields", "path": ")") +
                        exports[job] + "\"}}]"
                  : std::string(R"({"tool": "doc_import_data", "args": {"doc": 1, "path": "data.fdf"}},)"
                                R"({"tool": "doc_save", "args": {"doc": 1, "path": "ours.pdf"}}])"));
  double ours = 0;
  double pdftk = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    const testkit::ProcessResult ran = testkit::run_tool(
        {VL_CLI, "run", "--script", (dir.path() / "steps.json").string(), "--root", dir.path().string()});
    ours += seconds_since(t0);
    const auto t1 = Clock::now();
    const testkit::ProcessResult peer =
        job < 2 ? testkit::run_tool({"pdftk", form, "generate_fdf", "output", (dir.path() / "theirs.fdf").string()})
                : testkit::run_tool({"pdftk", form, "fill_form", (dir.path() / "data.fdf").string(), "output",
                                     (dir.path() / "theirs.pdf").string()});
    pdftk += seconds_since(t1);
    if (!ran.ok() || !peer.ok()) {
      state.SkipWithError((ran.ok() ? "pdftk: " + peer.err : "vellarin-cli: " + ran.err).c_str());
      return;
    }
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["ours_s"] = ours / n;
  state.counters["pdftk_s"] = pdftk / n;
  state.counters["ratio"] = ours / pdftk;
}
BENCHMARK(BM_FormDataVersusPdftk)->Arg(0)->Arg(1)->Arg(2)->ArgName("job")->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
