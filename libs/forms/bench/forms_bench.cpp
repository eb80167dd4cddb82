// Form work on pdfjs__prefilled_f1040 (197 text widgets without
// appearances) next to the peers doing the same in the same run: every
// widget refreshed and the file saved, against qpdf --generate-appearances;
// every field listed, against qpdf's acroform JSON and a mutool widget
// listing. Each side is timed as a whole job on the file: load, work, output.
#include <benchmark/benchmark.h>

#include <chrono>
#include <fstream>
#include <set>

#include "base/read_only_bytes.hpp"
#include "cos/document.hpp"
#include "forms/read_fields.hpp"
#include "forms/widget_state.hpp"
#include "testkit/corpus.hpp"
#include "testkit/peer_tool.hpp"
#include "testkit/scratch_dir.hpp"

namespace vl::forms {
namespace {

using Clock = std::chrono::steady_clock;

// Run by BM_ListVersusPeers, which passes the form's path as scriptArgs[0]. A widget counts only
// when it has both a type and a rectangle, but getValue runs for each one, so reading values is
// part of mutool's time.
constexpr char kMutoolWidgets[] = R"js(
var doc = new PDFDocument(scriptArgs[0]);
var n = 0;
for (var p = 0; p < doc.countPages(); ++p) {
  var widgets = doc.loadPage(p).getWidgets();
  for (var i = 0; i < widgets.length; ++i) {
    var w = widgets[i];
    if (w.getFieldType() && w.getRect()) ++n;
    w.getValue();
  }
}
print(n);
)js";

std::filesystem::path form_file() { return testkit::corpus_dir() / "pdfjs__prefilled_f1040.pdf"; }

// Reads the file from disk again on each call, so both benchmarks time our reading and parsing
// just as the peer processes bear theirs.
cos::Document load(const std::filesystem::path& path) {
  return cos::Document::load(std::make_shared<const base::ReadOnlyBytes>(testkit::read_file(path))).value();
}

double seconds_since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

void refresh_and_save(const std::filesystem::path& out) {
  cos::Document doc = load(form_file());
  if (!refresh_all_appearances(doc).ok()) throw std::runtime_error("refresh failed");
  const auto saved = doc.save(cos::SaveOptions::defaults());
  // The temporary stream is destroyed at the end of this statement, which flushes and closes the
  // file before the caller reads the clock.
  std::ofstream(out, std::ios::binary)
      .write(reinterpret_cast<const char*>(saved->bytes.data()), static_cast<std::streamsize>(saved->bytes.size()));
}

void BM_RefreshVersusQpdf(benchmark::State& state) {
  // SkipWithError only marks the run as skipped; the return is what keeps the loop from starting.
  if (!testkit::corpus_available() || !testkit::tool_available("qpdf")) {
    state.SkipWithError("needs the corpus and qpdf");
    return;
  }
  testkit::ScratchDir dir;
  double ours = 0;
  double qpdf = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    refresh_and_save(dir / "ours.pdf");
    ours += seconds_since(t0);
    const auto t1 = Clock::now();
    const testkit::ProcessResult ran =
        testkit::run_tool({"qpdf", "--generate-appearances", form_file().string(), (dir / "qpdf.pdf").string()});
    qpdf += seconds_since(t1);
    // qpdf exits with 3 when it succeeded with warnings, so the output still counts. The check
    // comes after the clock is read and adds nothing to qpdf's time.
    if (!ran.exited_with(0) && !ran.exited_with(3)) state.SkipWithError("qpdf failed");
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["ours_s"] = ours / n;
  state.counters["qpdf_s"] = qpdf / n;
  // The iteration count cancels out, so the totals serve: 2 s against 4 s gives 0.5, and below 1
  // means ours is faster.
  state.counters["ratio"] = ours / qpdf;
}
// The time the library reports spans both jobs of an iteration; only the counters tell them apart.
BENCHMARK(BM_RefreshVersusQpdf)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_ListVersusPeers(benchmark::State& state) {
  if (!testkit::corpus_available() || !testkit::tool_available("qpdf") || !testkit::tool_available("mutool")) {
    state.SkipWithError("needs the corpus, qpdf and mutool");
    return;
  }
  testkit::ScratchDir dir;
  // Written and closed before the loop, so mutool finds a complete script and its writing is not
  // timed.
  std::ofstream(dir / "widgets.js") << kMutoolWidgets;
  double ours = 0;
  double qpdf = 0;
  double mutool = 0;
  std::size_t listed = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    // The temporary document lives until the end of the statement, so its destruction is timed
    // too.
    listed = read_fields(load(form_file())).size();
    ours += seconds_since(t0);
    const auto t1 = Clock::now();
    testkit::run_tool({"qpdf", "--json=2", "--json-key=acroform", form_file().string()});
    qpdf += seconds_since(t1);
    const auto t2 = Clock::now();
    testkit::run_tool({"mutool", "run", (dir / "widgets.js").string(), form_file().string()});
    mutool += seconds_since(t2);
  }
  benchmark::DoNotOptimize(listed);
  const double n = static_cast<double>(state.iterations());
  state.counters["ours_s"] = ours / n;
  state.counters["qpdf_s"] = qpdf / n;
  state.counters["mutool_s"] = mutool / n;
  // Measured against the faster peer: ours 3 s, qpdf 6 s and mutool 2 s give 1.5.
  state.counters["ratio"] = ours / std::min(qpdf, mutool);
}
BENCHMARK(BM_ListVersusPeers)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
}  // namespace vl::forms

BENCHMARK_MAIN();
