// Loading documents, adding to them and reading every object: the corpus
// files as a whole, a generated 100,000-page file read by many threads at
// once, and a synthetic file with object streams and misplaced objects that
// make reading fall back to the object-header search.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "base/read_only_bytes.hpp"
#include "cos/document.hpp"
#include "cos/document_snapshot.hpp"
#include "generated_files.hpp"

namespace vl::cos {

namespace {

using Bytes = base::SharedBytes;

// Corpus files that load, skipping the ones tagged hostile (their cost is
// the limits', not the reader's).
const std::vector<Bytes>& corpus() {
  static const std::vector<Bytes> files = [] {
    std::vector<Bytes> out;
    const std::filesystem::path dir(VL_CORPUS_DIR);
    std::ifstream manifest(dir / "MANIFEST.tsv");
    std::string line;
    std::getline(manifest, line);
    while (std::getline(manifest, line)) {
      if (line.find("fuzz-repro") != std::string::npos) continue;
      std::ifstream in(dir / line.substr(0, line.find('\t')), std::ios::binary);
      auto bytes = std::make_shared<const base::ReadOnlyBytes>(std::istreambuf_iterator<char>(in),
                                                               std::istreambuf_iterator<char>());
      if (cos::Document::load(bytes).ok()) out.push_back(std::move(bytes));
    }
    return out;
  }();
  return files;
}

std::size_t read_all(const cos::Document& doc) {
  std::size_t ok = 0;
  for (std::uint32_t n : doc.object_numbers()) ok += doc.try_object(n).ok();
  return ok;
}

void BM_LoadCorpus(benchmark::State& state) {
  std::size_t bytes = 0;
  for (auto _ : state) {
    for (const Bytes& b : corpus()) {
      auto doc = cos::Document::load(b);
      benchmark::DoNotOptimize(doc);
      bytes += b->size();
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}
BENCHMARK(BM_LoadCorpus)->Unit(benchmark::kMillisecond);

// The same loads with one object added to each: the first added object
// looks through the whole file (and its object streams) for the numbers it
// refers to. Its cost is this less BM_LoadCorpus.
void BM_LoadCorpusAndAddAnObject(benchmark::State& state) {
  std::size_t bytes = 0;
  for (auto _ : state) {
    for (const Bytes& b : corpus()) {
      auto doc = cos::Document::load(b);
      benchmark::DoNotOptimize(doc->add_object(cos::Object(1)));
      bytes += b->size();
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}
BENCHMARK(BM_LoadCorpusAndAddAnObject)->Unit(benchmark::kMillisecond);

void BM_LoadAndReadEveryObject(benchmark::State& state) {
  std::size_t objects = 0;
  for (auto _ : state) {
    for (const Bytes& b : corpus()) objects += read_all(cos::Document::load(b).value());
  }
  state.counters["objects"] = benchmark::Counter(static_cast<double>(objects), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_LoadAndReadEveryObject)->Unit(benchmark::kMillisecond);

void BM_BoundedReadEveryObject(benchmark::State& state) {
  std::size_t objects = 0;
  for (auto _ : state) {
    for (const Bytes& b : corpus()) {
      auto all = cos::Document::load(b).value().read_all_objects();
      while (auto item = all.next()) objects += item->second.ok();
    }
  }
  state.counters["objects"] = benchmark::Counter(static_cast<double>(objects), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_BoundedReadEveryObject)->Unit(benchmark::kMillisecond);

// state.range(0) objects whose cross-reference rows all point at object 1.
void BM_HeaderSearchFallback(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  std::string pdf =
      "%PDF-1.7\n1 0 obj\n<< /Type /Catalog /Pages 2 0 R >>\nendobj\n"
      "2 0 obj\n<< /Type /Pages /Kids [] /Count 0 >>\nendobj\n";
  for (int n = 3; n < 3 + count; ++n) pdf += std::to_string(n) + " 0 obj\n(object)\nendobj\n";
  const std::size_t table = pdf.size();
  pdf += "xref\n0 " + std::to_string(3 + count) + "\n0000000000 65535 f\r\n0000000009 00000 n\r\n";
  const std::string two = std::to_string(pdf.find("2 0 obj"));
  pdf += std::string(10 - two.size(), '0') + two + " 00000 n\r\n";
  for (int n = 3; n < 3 + count; ++n) pdf += "0000000009 00000 n\r\n";
  pdf += "trailer\n<< /Size " + std::to_string(3 + count) + " /Root 1 0 R >>\nstartxref\n" + std::to_string(table) +
         "\n%%EOF\n";
  const auto bytes = std::make_shared<const base::ReadOnlyBytes>(pdf.begin(), pdf.end());
  for (auto _ : state) benchmark::DoNotOptimize(read_all(cos::Document::load(bytes).value()));
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_HeaderSearchFallback)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// One freshly loaded 100,000-page file read in full by state.range(0)
// threads at once, each taking every n-th object, all through the
// document's shared caches. Compare the times across thread counts: the
// gain over one thread is what the caches' locks allow.
void BM_ThreadedReadEveryObject(benchmark::State& state) {
  static const Bytes bytes = [] {
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("vl-threaded-read-" + std::to_string(getpid()) + ".pdf");
    bench::write_pages_file(path, 100000);
    std::ifstream in(path, std::ios::binary);
    auto b = std::make_shared<const base::ReadOnlyBytes>(std::istreambuf_iterator<char>(in),
                                                         std::istreambuf_iterator<char>());
    std::filesystem::remove(path);
    return b;
  }();
  const auto threads = static_cast<std::size_t>(state.range(0));
  std::size_t objects = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const cos::Document doc = cos::Document::load(bytes).value();
    const std::vector<std::uint32_t> numbers = doc.object_numbers();
    state.ResumeTiming();
    std::vector<std::thread> workers;
    for (std::size_t t = 0; t < threads; ++t) {
      workers.emplace_back([&, t] {
        for (std::size_t i = t; i < numbers.size(); i += threads) benchmark::DoNotOptimize(doc.try_object(numbers[i]));
      });
    }
    for (std::thread& w : workers) w.join();
    objects += numbers.size();
  }
  state.counters["objects"] = benchmark::Counter(static_cast<double>(objects), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ThreadedReadEveryObject)
    ->Arg(1)
    ->Arg(2)
    ->Arg(4)
    ->Arg(8)
    ->Arg(16)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

}  // namespace vl::cos

BENCHMARK_MAIN();
