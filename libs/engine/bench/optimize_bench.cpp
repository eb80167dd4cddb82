// Recompressing a file's pictures (no downsampling) and writing it again,
// next to `qpdf --optimize-images --object-streams=generate` in the same
// run, each side a whole job on the file: time and output size as ratios.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>

#include "base/read_only_bytes.hpp"
#include "engine/optimizer.hpp"
#include "testkit/corpus.hpp"
#include "testkit/peer_tool.hpp"
#include "testkit/scratch_dir.hpp"

namespace vl::engine::optimizer {
namespace {

using Clock = std::chrono::steady_clock;

// The benchmark argument is an index into this list, so a file added here is measured only once an
// Arg for it is registered below.
const char* const kFiles[] = {"pdfjs__freeculture.pdf", "opf__veraPDFHiRes.pdf"};

double seconds_since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// Our side loads, recompresses and writes to memory within this process, while qpdf is a process
// that reads the file and writes its result to disk.
void BM_RecompressVersusQpdf(benchmark::State& state) {
  const std::filesystem::path file = testkit::corpus_dir() / kFiles[state.range(0)];
  if (!testkit::corpus_available() || !testkit::tool_available("qpdf")) {
    state.SkipWithError("needs the corpus and qpdf");
    return;
  }
  const testkit::ScratchDir dir;
  double ours = 0;
  double qpdf = 0;
  std::uint64_t our_size = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    // Reading and loading belong to the timed part because qpdf does them too. They are repeated
    // in each iteration since the job takes the document over by move.
    auto loaded = cos::Document::load(std::make_shared<const base::ReadOnlyBytes>(testkit::read_file(file)));
    if (!loaded.ok()) {
      state.SkipWithError("the file did not load");
      return;
    }
    OptimizeJob job{std::move(loaded).value(), {}, cos::SaveOptions::defaults(), optimize::OptimizeOptions::defaults()};
    // Both kinds of picture keep their resolution, so the size ratio compares recompression alone
    // and gains nothing from dropped pixels.
    job.options.color_images.downsample = false;
    job.options.gray_images.downsample = false;
    const auto outcome = run_job(std::move(job), [](const Stage&) { return true; });
    ours += seconds_since(t0);
    if (!outcome.ok()) {
      state.SkipWithError(outcome.error().message().c_str());
      return;
    }
    our_size = outcome->bytes->size();
    const auto t1 = Clock::now();
    testkit::run_tool(
        {"qpdf", "--optimize-images", "--object-streams=generate", file.string(), (dir.path() / "qpdf.pdf").string()});
    qpdf += seconds_since(t1);
  }
  // Loading and recompressing are in our sum, and the time the framework prints covers both sides
  // together.
  const double n = static_cast<double>(state.iterations());
  state.counters["ours_s"] = ours / n;
  state.counters["qpdf_s"] = qpdf / n;
  state.counters["ratio"] = ours / qpdf;
  // Both sizes come from the last iteration, as each run of qpdf writes to the same path. A value
  // of 0.9 means our output is a tenth smaller.
  state.counters["size_ratio"] =
      static_cast<double>(our_size) / static_cast<double>(std::filesystem::file_size(dir.path() / "qpdf.pdf"));
}
BENCHMARK(BM_RecompressVersusQpdf)->Arg(0)->Arg(1)->ArgName("file")->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace vl::engine::optimizer

BENCHMARK_MAIN();
