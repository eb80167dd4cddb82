// A dynamic XFA form of 500 pages and 20,000 fields opened, laid out and
// saved by one vellarin-cli process, next to the peers working on the saved
// result in the same run: qpdf rewriting it with object streams, and
// pdftoppm drawing its pages at 72 dpi.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "testkit/peer_tool.hpp"
#include "testkit/scratch_dir.hpp"
#include "testkit/small_pdfs.hpp"

namespace {

using namespace vl;
using Clock = std::chrono::steady_clock;

// The steady clock never runs backwards, so a change of the system time during a run can't distort
// an interval.
double seconds_since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// Forty captioned text fields to a page, with nothing laid out yet.
std::string dynamic_form() {
  // The tb layout stacks the fields by height and none carries a position, so page breaks have to
  // be worked out when the form is laid out.
  std::string xdp =
      "<xdp:xdp xmlns:xdp=\"http://ns.adobe.com/xdp/\"><template "
      "xmlns=\"http://www.xfa.org/schema/xfa-template/3.3/\"><subform name=\"form1\" layout=\"tb\">\n";
  for (int f = 0; f < 20000; ++f) {
    // Names must differ, so the counter goes into each: field 7 is f7, captioned Label 7, with 1in
    // of its 4in kept for the caption.
    xdp += "<field name=\"f" + std::to_string(f) +
           "\" w=\"4in\" h=\"18pt\"><ui><textEdit/></ui><caption reserve=\"1in\"><value><text>Label " +
           std::to_string(f) + "</text></value></caption><value><text>v</text></value></field>\n";
  }
  xdp += "</subform></template></xdp:xdp>";
  // The single page is an empty placeholder and Fields is empty; the form exists only in the XFA
  // stream, object 5. Length counts the XML alone, not the line breaks around it.
  const std::string objects =
      testkit::obj(1, "<< /Type /Catalog /Pages 2 0 R /AcroForm 4 0 R /NeedsRendering true >>") +
      testkit::obj(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>") +
      testkit::obj(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] >>") +
      testkit::obj(4, "<< /Fields [] /XFA 5 0 R >>") +
      testkit::obj(5, "<< /Length " + std::to_string(xdp.size()) + " >>\nstream\n" + xdp + "\nendstream");
  const auto bytes = testkit::pdf(objects);
  return std::string(bytes->begin(), bytes->end());
}

void BM_OpenLayOutAndSaveVersusPeers(benchmark::State& state) {
  if (!testkit::tool_available("qpdf") || !testkit::tool_available("pdftoppm")) {
    state.SkipWithError("needs qpdf and pdftoppm");
    return;
  }
  const testkit::ScratchDir dir;
  // Both streams are temporaries, closed at the end of their statements, so the files are complete
  // before another process reads them.
  std::ofstream(dir.path() / "form.pdf", std::ios::binary) << dynamic_form();
  std::ofstream(dir.path() / "steps.json") << R"([{"tool": "doc_open", "args": {"path": "form.pdf"}},)"
                                           << R"({"tool": "doc_save", "args": {"doc": 1, "path": "laid.pdf"}}])";
  double ours = 0;
  double qpdf = 0;
  double pdftoppm = 0;
  for (auto _ : state) {
    // Without this, the second iteration's existence check would pass on the first one's output.
    // It stays outside the timed span.
    std::filesystem::remove(dir.path() / "laid.pdf");
    const auto t0 = Clock::now();
    const testkit::ProcessResult ran = testkit::run_tool(
        {VL_CLI, "run", "--script", (dir.path() / "steps.json").string(), "--root", dir.path().string()});
    ours += seconds_since(t0);
    // Both peers read laid.pdf, so they run only once it exists.
    if (!ran.ok() || !std::filesystem::exists(dir.path() / "laid.pdf")) {
      state.SkipWithError(("vellarin-cli: " + ran.err).c_str());
      return;
    }
    const auto t1 = Clock::now();
    testkit::run_tool(
        {"qpdf", "--object-streams=generate", (dir.path() / "laid.pdf").string(), (dir.path() / "qpdf.pdf").string()});
    qpdf += seconds_since(t1);
    const auto t2 = Clock::now();
    testkit::run_tool({"pdftoppm", "-r", "72", (dir.path() / "laid.pdf").string(), (dir.path() / "page").string()},
                      {.seconds = 600});
    pdftoppm += seconds_since(t2);
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["ours_s"] = ours / n;
  state.counters["qpdf_s"] = qpdf / n;
  state.counters["pdftoppm_s"] = pdftoppm / n;
  // The iteration count cancels out, so totals serve: 6 s against 3 s gives 2, and below 1 means
  // ours was faster.
  state.counters["ratio_qpdf"] = ours / qpdf;
}
// The benchmark's own time spans all three tools; only the counters tell them apart.
BENCHMARK(BM_OpenLayOutAndSaveVersusPeers)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

BENCHMARK_MAIN();
