// Content reading and writing throughput: the largest page content of the
// corpus files, a large synthetic page, and 1 MiB of "[" (broken operands,
// bounded by the retry budget). Each reading also reports its peak heap as
// a multiple of the stream's size ("heap_x"): the list content::parse
// builds against the one operation the streaming reader holds.

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <stdlib.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <string>
#include <vector>

#include "../tests/qdf_pages.hpp"
#include "content/content.hpp"
#include "content/operation_reader.hpp"
#include "content/source_map.hpp"
#include "testkit/corpus.hpp"

// Heap taken and its peak while counting is on, kept by this program's
// operator new and delete (the measured work runs on one thread, and the
// timed loops run with counting off). They sit on malloc and free, which
// the compiler takes for a mismatch once it inlines them.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
std::atomic<bool> heap_counting{false};
std::atomic<std::int64_t> heap_live{0};
std::atomic<std::int64_t> heap_peak{0};

void* operator new(std::size_t size) {
  void* p = std::malloc(size == 0 ? 1 : size);
  if (p == nullptr) throw std::bad_alloc();
  if (heap_counting.load(std::memory_order_relaxed)) {
    const std::int64_t live = heap_live += static_cast<std::int64_t>(malloc_usable_size(p));
    if (live > heap_peak) heap_peak = live;
  }
  return p;
}
void operator delete(void* p) noexcept {
  if (p == nullptr) return;
  if (heap_counting.load(std::memory_order_relaxed)) heap_live -= static_cast<std::int64_t>(malloc_usable_size(p));
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept { operator delete(p); }

namespace vl::content {

namespace {

// Peak heap of one run of work, over size.
template <typename Work>
double peak_heap_ratio(std::size_t size, Work work) {
  heap_live = 0;
  heap_peak = 0;
  heap_counting = true;
  work();
  heap_counting = false;
  return static_cast<double>(heap_peak) / static_cast<double>(size);
}

// A text-and-graphics page of about size bytes, in the shapes real pages use.
base::ByteVec synthetic_page(std::size_t size) {
  const std::string unit =
      "q 0.5 0 0 0.5 36 36 cm /GS0 gs 0.2 0.4 0.6 rg 10 20 300 40 re f\n"
      "BT /F1 9.96 Tf 1 0 0 1 72 700.5 Tm [(The quick)-250(brown fox)-333(jumps)] TJ\n"
      "0 -12 Td (over the lazy dog) Tj ET\n"
      "/P <</MCID 3>> BDC 1 J 0.75 w 72 600 m 540 600 l 300 650 320 680 400 700 c S EMC Q\n";
  base::ByteVec out;
  while (out.size() < size) out.insert(out.end(), unit.begin(), unit.end());
  return out;
}

void parse_bench(benchmark::State& state, base::ByteVec text) {
  std::size_t operations = 0;
  for (auto _ : state) {
    const content::Content c = content::parse(text);
    operations = c.operations.size();
    benchmark::DoNotOptimize(operations);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
  state.counters["operations"] = static_cast<double>(operations);
  state.counters["heap_x"] = peak_heap_ratio(text.size(), [&] { benchmark::DoNotOptimize(content::parse(text)); });
}

// The streaming reader alone: what an interpreter pays per operation.
void read_bench(benchmark::State& state, base::ByteVec text) {
  std::size_t operations = 0;
  for (auto _ : state) {
    content::OperationReader reader(text);
    operations = 0;
    while (reader.next()) ++operations;
    benchmark::DoNotOptimize(operations);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
  state.counters["operations"] = static_cast<double>(operations);
  state.counters["heap_x"] = peak_heap_ratio(text.size(), [&] {
    content::OperationReader reader(text);
    while (reader.next()) {
    }
  });
}

void serialize_bench(benchmark::State& state, base::ByteVec text) {
  const content::Content c = content::parse(text);
  for (auto _ : state) {
    const base::ByteVec out = content::serialize(c.operations);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

// The joined content of the largest pages among the largest corpus files.
std::vector<std::pair<std::string, base::ByteVec>> largest_corpus_pages(std::size_t count) {
  std::vector<std::filesystem::path> files;
  for (const testkit::CorpusFile& file : testkit::corpus_manifest()) files.push_back(file.path);
  std::sort(files.begin(), files.end(),
            [](const auto& a, const auto& b) { return std::filesystem::file_size(a) > std::filesystem::file_size(b); });
  files.resize(std::min<std::size_t>(files.size(), 25));

  std::string dir = (std::filesystem::temp_directory_path() / "content-bench-XXXXXX").string();
  if (mkdtemp(dir.data()) == nullptr) return {};
  std::vector<std::pair<std::string, base::ByteVec>> pages;
  for (const auto& file : files) {
    const auto file_pages = content::test::corpus_pages(file.string(), dir);
    if (!file_pages) continue;
    for (const auto& page : *file_pages) {
      if (!page.decoded) continue;
      const std::vector<base::ByteSpan> spans(page.streams.begin(), page.streams.end());
      pages.emplace_back(file.filename().string() + "/p" + std::to_string(page.number),
                         content::SourceMap(spans).text());
    }
  }
  std::filesystem::remove_all(dir);
  std::sort(pages.begin(), pages.end(), [](const auto& a, const auto& b) { return a.second.size() > b.second.size(); });
  pages.resize(std::min(pages.size(), count));
  return pages;
}

}  // namespace

int run_benchmarks(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  for (auto& [name, text] : largest_corpus_pages(5)) {
    benchmark::RegisterBenchmark(("Parse/corpus/" + name).c_str(), parse_bench, text);
    benchmark::RegisterBenchmark(("Read/corpus/" + name).c_str(), read_bench, text);
  }
  const base::ByteVec page = synthetic_page(4 << 20);
  benchmark::RegisterBenchmark("Parse/synthetic_4MiB", parse_bench, page);
  benchmark::RegisterBenchmark("Read/synthetic_4MiB", read_bench, page);
  benchmark::RegisterBenchmark("Serialize/synthetic_4MiB", serialize_bench, page);
  // A page as large as the largest scanned drawings: the peak heap over
  // size shows whether the lists still grow in one block at this size.
  benchmark::RegisterBenchmark("Parse/synthetic_20MiB", parse_bench, synthetic_page(20 << 20));
  benchmark::RegisterBenchmark("Parse/open_brackets_1MiB", parse_bench, base::ByteVec(1 << 20, '['));
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

}  // namespace vl::content

int main(int argc, char** argv) { return vl::content::run_benchmarks(argc, argv); }
