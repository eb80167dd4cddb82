// Text extraction of corpus pages against pdftotext in the same run: the
// median time per page of our extraction (on a parse made once per file, as
// the render workers keep it, and cold: parse and one page), and of
// pdftotext -raw run for the same page (a process per page, as the command
// line runs it). Counters in milliseconds; "ratio" is pdftotext's median
// over ours.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "base/read_only_bytes.hpp"
#include "interp/cache.hpp"
#include "interp/document.hpp"
#include "render/text/extract_page_text.hpp"
#include "testkit/corpus.hpp"
#include "testkit/peer_tool.hpp"

namespace vl::render::text {
namespace {

using Clock = std::chrono::steady_clock;

// Pages taken from one file at most, so that the long book does not
// outweigh the rest.
constexpr std::size_t kPagesPerFile = 20;

double ms_since(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// Files a reader meets: text-bearing, unencrypted or with a known password,
// not damaged.
bool chosen(const testkit::CorpusFile& file) {
  const bool text = file.has_kind("text-extraction") || file.has_kind("multipage") || file.has_kind("cid-font") ||
                    file.has_kind("type1") || file.has_kind("truetype");
  return text && !file.has_kind("damaged") && !file.has_kind("password-unknown") && file.qpdf_check == 0;
}

void BM_CorpusTextAgainstPdftotext(benchmark::State& state) {
  if (!testkit::corpus_available() || !testkit::tool_available("pdftotext")) {
    state.SkipWithError("no corpus or no pdftotext");
    return;
  }
  std::vector<double> ours;
  std::vector<double> cold;
  std::vector<double> theirs;
  for (auto _ : state) {
    for (const testkit::CorpusFile& file : testkit::corpus_manifest()) {
      if (!chosen(file)) continue;
      const auto bytes = std::make_shared<const base::ReadOnlyBytes>(testkit::read_file(file.path));
      const std::optional<std::string_view> password =
          file.user_password ? std::optional<std::string_view>(*file.user_password) : std::nullopt;
      Clock::time_point start = Clock::now();
      auto parsed = interp::Document::parse(bytes, password);
      const double parse_ms = ms_since(start);
      if (!parsed) continue;
      const interp::Document& document = *parsed.value();
      interp::Cache cache;
      const std::size_t pages = std::min(document.page_count(), kPagesPerFile);
      for (std::size_t page = 0; page < pages; ++page) {
        start = Clock::now();
        benchmark::DoNotOptimize(extract_page_text(document, page, interp::Settings{}, cache));
        ours.push_back(ms_since(start));
        if (page == 0) cold.push_back(parse_ms + ours.back());

        std::vector<std::string> argv{
            "pdftotext", "-raw", "-f", std::to_string(page + 1), "-l", std::to_string(page + 1)};
        if (file.user_password) argv.insert(argv.end(), {"-upw", *file.user_password});
        argv.insert(argv.end(), {file.path.string(), "-"});
        start = Clock::now();
        testkit::run_tool(argv);
        theirs.push_back(ms_since(start));
      }
    }
  }
  state.counters["pages"] = static_cast<double>(ours.size());
  state.counters["ours_ms"] = median(ours);
  state.counters["ours_cold_ms"] = median(cold);
  state.counters["pdftotext_ms"] = median(theirs);
  state.counters["ratio"] = median(theirs) / std::max(median(ours), 1e-9);
}
BENCHMARK(BM_CorpusTextAgainstPdftotext)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

}  // namespace
}  // namespace vl::render::text

BENCHMARK_MAIN();
