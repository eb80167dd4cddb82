// Full loads of the corpus, single-threaded and on the work-stealing pool,
// and one timed run of `qpdf --check` over the same files for comparison.
#include <oneapi/tbb/global_control.h>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "base/log.hpp"
#include "murrelet/document.hpp"
#include "testkit/corpus.hpp"
#include "testkit/peer_tool.hpp"

namespace vl::murrelet {

namespace {

struct CorpusFile {
  std::string path;
  base::ByteVec bytes;
};

const std::vector<CorpusFile>& corpus() {
  static const std::vector<CorpusFile> files = [] {
    std::vector<CorpusFile> out;
    for (const testkit::CorpusFile& file : testkit::corpus_manifest()) {
      out.push_back({file.path.string(), testkit::read_file(file.path)});
    }
    return out;
  }();
  return files;
}

std::size_t load_all() {
  std::size_t objects = 0;
  murrelet::LoadOptions options;
  options.memory_limit = 256u << 20;
  for (const CorpusFile& file : corpus()) {
    auto doc = murrelet::Document::load_with_options(file.bytes, options);
    if (doc.ok()) objects += doc.value().objects.size();
  }
  return objects;
}

// Argument: 1 for one thread, 0 for the pool's default parallelism.
void BM_LoadCorpus(benchmark::State& state) {
  std::optional<tbb::global_control> one_thread;
  if (state.range(0) == 1) one_thread.emplace(tbb::global_control::max_allowed_parallelism, 1);
  for (auto _ : state) benchmark::DoNotOptimize(load_all());
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(corpus().size()));
}
BENCHMARK(BM_LoadCorpus)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

double seconds_since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double time_load(bool single_thread) {
  std::optional<tbb::global_control> one_thread;
  if (single_thread) one_thread.emplace(tbb::global_control::max_allowed_parallelism, 1);
  const auto start = std::chrono::steady_clock::now();
  benchmark::DoNotOptimize(load_all());
  return seconds_since(start);
}

double time_qpdf_check() {
  const auto start = std::chrono::steady_clock::now();
  for (const CorpusFile& file : corpus()) testkit::run_tool({"qpdf", "--check", file.path});
  return seconds_since(start);
}

}  // namespace


int run_benchmarks(int argc, char** argv) {
  base::log::set_filter(base::log::Filter::parse("off"));
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();

  const double single = time_load(true);
  const double parallel = time_load(false);
  const double qpdf = time_qpdf_check();
  std::printf("\n%zu files: murrelet single-threaded %.3f s, parallel %.3f s; qpdf --check %.3f s\n", corpus().size(),
              single, parallel, qpdf);
  std::printf("time ratio to qpdf --check: single-threaded %.3f, parallel %.3f\n", single / qpdf, parallel / qpdf);
  return 0;
}

}  // namespace vl::murrelet

int main(int argc, char** argv) { return vl::murrelet::run_benchmarks(argc, argv); }
