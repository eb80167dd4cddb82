// The PDF/A check of a corpus file, opening included, next to
// `qpdf --check` of the same file in the same run.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "cos/document.hpp"
#include "preflight/check.hpp"
#include "testkit/corpus.hpp"
#include "testkit/peer_tool.hpp"

namespace vl::preflight {
namespace {

constexpr const char* kFile = "pdfjs__freeculture.pdf";

void BM_PreflightCheck(benchmark::State& state) {
  if (!testkit::corpus_available()) return state.SkipWithError("no corpus");
  const auto bytes = std::make_shared<const base::ByteVec>(testkit::read_file(testkit::corpus_dir() / kFile));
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
    const auto start = std::chrono::steady_clock::now();
    const auto run = testkit::run_tool({"qpdf", "--check", path});
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    // 3: checked, with warnings (this file's hint tables are off).
    if (!run.exited_with(0) && !run.exited_with(3)) return state.SkipWithError("qpdf failed");
  }
}
BENCHMARK(BM_QpdfCheck)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vl::preflight

BENCHMARK_MAIN();
