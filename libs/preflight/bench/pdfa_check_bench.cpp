// The PDF/A check of a corpus file, opening included, next to
// `qpdf --check` of the same file in the same run; and of generated files of
// 1,000 and 10,000 pages with 10 annotations each, whose time per page must
// stay flat.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "base/read_only_bytes.hpp"
#include "cos/document.hpp"
#include "preflight/check.hpp"
#include "testkit/corpus.hpp"
#include "testkit/peer_tool.hpp"
#include "testkit/small_pdfs.hpp"

namespace vl::preflight {
namespace {

// Both corpus benchmarks use this one file; with different files their times couldn't be set side
// by side.
constexpr const char* kFile = "pdfjs__freeculture.pdf";

void BM_PreflightCheck(benchmark::State& state) {
  if (!testkit::corpus_available()) return state.SkipWithError("no corpus");
  // Read once before the loop, so the time leaves out reading the file but includes parsing it:
  // load runs again in each iteration on the same shared bytes.
  const auto bytes = std::make_shared<const base::ReadOnlyBytes>(testkit::read_file(testkit::corpus_dir() / kFile));
  for (auto _ : state) {
    auto doc = cos::Document::load(bytes);
    if (!doc.ok()) return state.SkipWithError("unreadable");
    benchmark::DoNotOptimize(preflight_check(*doc, PdfaLevel::Pdfa2b));
  }
}
BENCHMARK(BM_PreflightCheck)->Unit(benchmark::kMillisecond);

void BM_QpdfCheck(benchmark::State& state) {
  if (!testkit::corpus_available() || !testkit::tool_available("qpdf")) return state.SkipWithError("no qpdf");
  const std::string path = (testkit::corpus_dir() / kFile).string();
  for (auto _ : state) {
    // The work happens in a child process, so the wall clock around the call is what counts; it
    // takes in starting qpdf and its own reading of the file. UseManualTime below makes the
    // benchmark report the time set here.
    const auto start = std::chrono::steady_clock::now();
    const auto run = testkit::run_tool({"qpdf", "--check", path});
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    // 3: checked, with warnings (this file's hint tables are off).
    if (!run.exited_with(0) && !run.exited_with(3)) return state.SkipWithError("qpdf failed");
  }
}
BENCHMARK(BM_QpdfCheck)->UseManualTime()->Unit(benchmark::kMillisecond);

// Argument: pages, each with ten square annotations.
void BM_PreflightCheckAnnotatedPages(benchmark::State& state) {
  const int pages = static_cast<int>(state.range(0));
  std::string objects;
  std::string kids;
  // Object 1 is the catalog, 2 the page tree, 3 to pages + 2 the pages, and the annotations
  // follow. With 1,000 pages the pages are 3 to 1002 and the annotations 1003 to 11002.
  int number = 3 + pages;
  for (int p = 0; p < pages; ++p) {
    std::string annots;
    for (int a = 0; a < 10; ++a) {
      // /F 4 passes the flag test, but without /AP each square is reported for its missing
      // appearance; the ten equal findings of a page shrink to one when the check drops
      // duplicates.
      objects += testkit::obj(number, "<< /Type /Annot /Subtype /Square /F 4 /Rect [" + std::to_string(10 + a * 20) +
                                          " 10 " + std::to_string(25 + a * 20) + " 25] /C [1 0 0] >>");
      annots += std::to_string(number++) + " 0 R ";
    }
    objects += testkit::obj(3 + p, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Annots [" + annots + "] >>");
    kids += std::to_string(3 + p) + " 0 R ";
  }
  objects += testkit::obj(1, "<< /Type /Catalog /Pages 2 0 R >>") +
             testkit::obj(2, "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages) + " >>");
  const auto bytes = testkit::pdf(objects);
  double seconds = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    auto doc = cos::Document::load(bytes);
    if (!doc.ok()) return state.SkipWithError("unreadable");
    benchmark::DoNotOptimize(preflight_check(*doc, PdfaLevel::Pdfa2b));
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  // Dividing by the pages makes the two arguments comparable: 10 iterations of 1,000 pages in 2
  // seconds give 200.
  state.counters["us_per_page"] = 1e6 * seconds / static_cast<double>(state.iterations() * pages);
}
BENCHMARK(BM_PreflightCheckAnnotatedPages)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vl::preflight

BENCHMARK_MAIN();
