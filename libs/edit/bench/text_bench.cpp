// Text editing on corpus books: the paragraphs of every page of
// freeculture listed in process, next to pdftotext reading the same file
// as a whole process in the same run; one paragraph edit on 504076's page;
// the splice of a page's joined content alone.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "base/read_only_bytes.hpp"
#include "content/content.hpp"
#include "cos/document.hpp"
#include "edit/objects.hpp"
#include "edit/text/edits.hpp"
#include "edit/text/paragraphs.hpp"
#include "edit/text/splice.hpp"
#include "model/page.hpp"

namespace vl::edit::text {
namespace {

using Clock = std::chrono::steady_clock;

std::filesystem::path corpus_file(const char* name) { return std::filesystem::path(VL_CORPUS_DIR) / name; }

std::optional<cos::Document> load(const char* name) {
  std::ifstream in(corpus_file(name), std::ios::binary);
  if (!in) return std::nullopt;
  auto bytes =
      std::make_shared<const base::ReadOnlyBytes>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  auto loaded = cos::Document::load(std::move(bytes));
  if (!loaded.ok()) return std::nullopt;
  return std::move(loaded).value();
}

// Seconds of one whole pdftotext run over the file; a fixed command of a
// corpus path, no outside input.
double pdftotext_seconds(const char* name) {
  const std::string command = "pdftotext '" + corpus_file(name).string() + "' /dev/null 2>/dev/null";
  const auto start = Clock::now();
  if (std::system(command.c_str()) != 0) return 0;
  return std::chrono::duration<double>(Clock::now() - start).count();
}

void BM_ParagraphsOfEveryPage(benchmark::State& state) {
  const char* name = "pdfjs__freeculture.pdf";
  std::optional<cos::Document> document = load(name);
  if (!document) {
    state.SkipWithError("needs the corpus");
    return;
  }
  const std::size_t pages = model::pages(*document).size();
  std::size_t paragraphs = 0;
  for (auto _ : state) {
    for (std::size_t page = 0; page < pages; ++page) paragraphs += page_paragraphs(*document, page)->size();
  }
  benchmark::DoNotOptimize(paragraphs);
  state.counters["pages"] = static_cast<double>(pages);
  state.counters["pdftotext_s"] = pdftotext_seconds(name);
}
BENCHMARK(BM_ParagraphsOfEveryPage)->Unit(benchmark::kMillisecond);

void BM_EditParagraph(benchmark::State& state) {
  std::optional<cos::Document> original = load("opf__504076.pdf");
  if (!original) {
    state.SkipWithError("needs the corpus");
    return;
  }
  const std::size_t count = page_paragraphs(*original, 0)->size();
  std::size_t next = 0;
  for (auto _ : state) {
    state.PauseTiming();
    cos::Document document = *original;
    state.ResumeTiming();
    auto edited = edit_paragraph(document, 0, next++ % count, "Edited text of a paragraph", {});
    benchmark::DoNotOptimize(edited);
  }
  state.counters["paragraphs"] = static_cast<double>(count);
}
BENCHMARK(BM_EditParagraph)->Unit(benchmark::kMillisecond);

void BM_Splice(benchmark::State& state) {
  std::optional<cos::Document> document = load("opf__504076.pdf");
  if (!document) {
    state.SkipWithError("needs the corpus");
    return;
  }
  auto streams = objects::group_content_streams(*document, 0, objects::MissingStream::Empty);
  if (!streams.ok()) {
    state.SkipWithError("page content over its bounds");
    return;
  }
  std::vector<base::ByteSpan> spans;
  for (const objects::PageStream& s : *streams) spans.emplace_back(s.bytes);
  const content::SourceMap map(spans);
  const content::Content parsed = content::parse(map.text());
  // Every tenth operation goes, every hundredth gets one in front.
  const SpliceDecision decision = [](std::size_t i) {
    if (i % 100 == 0) return SpliceStep{{content::Operation("n", {})}, true};
    return SpliceStep{{}, i % 10 != 0};
  };
  for (auto _ : state) benchmark::DoNotOptimize(build_splice(map, parsed.operations, decision));
  state.counters["operations"] = static_cast<double>(parsed.operations.size());
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * map.text().size()));
}
BENCHMARK(BM_Splice)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace vl::edit::text

BENCHMARK_MAIN();
