// Comment import time against the number of XFDF comments: one page's list
// is read and written once per import, so the time per comment stays flat
// from 1,000 to 100,000 comments.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "base/read_only_bytes.hpp"
#include "cos/document.hpp"
#include "xfdf/import.hpp"

namespace {

using namespace vl;

// Builds a page without annotations, so whatever comments a run leaves behind came from the
// import.
cos::Document one_page() {
  const std::string pdf =
      "%PDF-1.7\n1 0 obj\n<< /Type /Catalog /Pages 2 0 R >>\nendobj\n"
      "2 0 obj\n<< /Type /Pages /Kids [3 0 R] /Count 1 >>\nendobj\n"
      "3 0 obj\n<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] >>\nendobj\n"
      "trailer\n<< /Root 1 0 R >>\n%%EOF\n";
  return cos::Document::load(std::make_shared<const base::ReadOnlyBytes>(pdf.begin(), pdf.end())).value();
}

void BM_ImportXfdfComments(benchmark::State& state) {
  const auto count = static_cast<std::size_t>(state.range(0));
  std::string xfdf = "<xfdf><annots>";
  for (std::size_t i = 0; i < count; ++i) {
    // Each name differs, so no comment replaces another, and each one asks for a reply link to c0.
    xfdf += "<square page=\"0\" rect=\"10,10,50,50\" name=\"c" + std::to_string(i) + "\" inreplyto=\"c0\"/>";
  }
  xfdf += "</annots></xfdf>";
  const cos::Document base = one_page();
  for (auto _ : state) {
    // A fresh copy each time, or the second run would replace comments by name instead of adding
    // them. The clone runs inside the timed loop and counts towards the result.
    cos::Document document = base.clone();
    auto result = xfdf::import_data(document, base::as_bytes(xfdf));
    benchmark::DoNotOptimize(result);
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * count));
  // A rate turned upside down gives seconds per comment: 10 runs of 1,000 comments in 0.5 s show
  // as 50 microseconds.
  state.counters["per_comment"] = benchmark::Counter(static_cast<double>(state.iterations() * count),
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
// The last size equals kMaxComments; a larger one would time the refusal.
BENCHMARK(BM_ImportXfdfComments)->Arg(1'000)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
