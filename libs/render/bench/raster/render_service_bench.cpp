// Pages per second of a render service over the 352 pages of a long book
// from the corpus, with 1, 2, 4, 8 and 16 workers, at the view's scale
// (1.5, whole pages under the banding size) and at 4 (every page drawn in
// bands). Each timed run is followed by an untimed one with the same
// workers whose images are compared with the first such run's at the same
// scale: the counter "identical" is 1 when every page came out byte for
// byte the same. How evenly the workers shared the work, from the
// service's own account: "busiest" is the busiest worker's drawing time
// over the mean of all workers' (1 when even), "busiest_jobs" its share of
// the requests and bands drawn, "bands" the bands drawn in all; with
// --v=1 each worker's line is printed. "load" is the machine's one-minute
// load average after the run: on a shared machine, the figures mean
// little once it nears the number of cores.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <thread>
#include <vector>

#include "base/read_only_bytes.hpp"
#include "render/raster/render_service.hpp"

namespace vl::render::raster {
namespace {

constexpr std::uint64_t kPages = 352;

DocumentBytes book() {
  const std::filesystem::path path = std::filesystem::path(VL_CORPUS_DIR) / "pdfjs__freeculture.pdf";
  std::ifstream in(path, std::ios::binary);
  return std::make_shared<const base::ReadOnlyBytes>(std::istreambuf_iterator<char>(in),
                                                     std::istreambuf_iterator<char>());
}

// A sum and a sum of sums of the eight-byte words (Fletcher's checksum):
// any one changed byte changes it, and at a few cycles a word the caller's
// thread keeps up with 16 workers, which a multiply chain a word did not.
std::uint64_t digest(const std::vector<std::uint8_t>& bytes) {
  std::uint64_t sum = bytes.size();
  std::uint64_t sums = 0;
  std::size_t at = 0;
  for (; at + 8 <= bytes.size(); at += 8) {
    std::uint64_t word;
    std::memcpy(&word, bytes.data() + at, 8);
    sum += word;
    sums += sum;
  }
  for (; at < bytes.size(); ++at) {
    sum += bytes[at];
    sums += sum;
  }
  return (sum * 1099511628211ULL) ^ sums;
}

// Digests of the first run at a scale, page by page.
std::vector<std::uint64_t>& reference(float scale) {
  static std::map<float, std::vector<std::uint64_t>> digests;
  return digests[scale];
}

// One run of a service over the book: how many answers failed, and the
// digests of the images when asked for (none are taken otherwise).
struct Run {
  std::size_t failed = 0;
  std::vector<std::uint64_t> digests;
  std::vector<WorkerLoad> loads;
};

Run run_service(const DocumentBytes& bytes, std::size_t workers, const std::vector<RenderRequest>& requests,
                bool digests) {
  RenderService service(bytes, workers, {});
  service.submit(requests);
  Run run;
  if (digests) run.digests.assign(kPages, 0);
  std::size_t answered = 0;
  while (answered < kPages) {
    std::optional<PageImage> answer = service.poll();
    if (!answer) {
      std::this_thread::sleep_for(std::chrono::microseconds(200));
      continue;
    }
    ++answered;
    if (answer->error) ++run.failed;
    if (digests) run.digests[answer->request.page] = digest(answer->pixels);
  }
  run.loads = service.worker_loads();
  return run;
}

void BM_RenderServicePages(benchmark::State& state) {
  const DocumentBytes bytes = book();
  if (bytes->empty()) {
    state.SkipWithError("no corpus");
    return;
  }
  const auto workers = static_cast<std::size_t>(state.range(0));
  const float scale = static_cast<float>(state.range(1)) / 100;
  std::vector<RenderRequest> requests;
  for (std::uint64_t page = 0; page < kPages; ++page)
    requests.push_back(RenderRequest{page, 0, std::nullopt, scale, false});
  bool identical = true;
  std::size_t failed = 0;
  std::vector<WorkerLoad> loads;
  for (auto _ : state) {
    const Run run = run_service(bytes, workers, requests, false);
    failed += run.failed;
    loads.resize(std::max(loads.size(), run.loads.size()));
    for (std::size_t i = 0; i < run.loads.size(); ++i) {
      loads[i].requests += run.loads[i].requests;
      loads[i].bands += run.loads[i].bands;
      loads[i].busy += run.loads[i].busy;
    }
    // The digests come from a second run, untimed: read by the caller's
    // one thread, every byte of sixteen workers' pages was what the timed
    // run waited for.
    state.PauseTiming();
    const std::vector<std::uint64_t> digests = run_service(bytes, workers, requests, true).digests;
    if (reference(scale).empty()) reference(scale) = digests;
    identical = identical && digests == reference(scale);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kPages));
  state.counters["identical"] = identical ? 1 : 0;
  state.counters["failed"] = static_cast<double>(failed);
  std::chrono::nanoseconds total{0};
  std::uint64_t jobs = 0;
  std::uint64_t bands = 0;
  const WorkerLoad* busiest = nullptr;
  for (const WorkerLoad& load : loads) {
    total += load.busy;
    jobs += load.requests + load.bands;
    bands += load.bands;
    if (!busiest || load.busy > busiest->busy) busiest = &load;
  }
  state.counters["bands"] = static_cast<double>(bands);
  double load = 0;
  if (getloadavg(&load, 1) == 1) state.counters["load"] = load;
  if (busiest && total.count() > 0 && jobs > 0) {
    state.counters["busiest"] =
        static_cast<double>(busiest->busy.count()) / (static_cast<double>(total.count()) / loads.size());
    state.counters["busiest_jobs"] =
        static_cast<double>(busiest->requests + busiest->bands) / static_cast<double>(jobs);
  }
  if (benchmark::GetBenchmarkVerbosity() >= 1) {
    for (std::size_t i = 0; i < loads.size(); ++i) {
      std::printf("  worker %zu: %llu requests, %llu bands, %.1f ms drawing\n", i,
                  static_cast<unsigned long long>(loads[i].requests), static_cast<unsigned long long>(loads[i].bands),
                  std::chrono::duration<double, std::milli>(loads[i].busy).count());
    }
  }
}
// Workers, scale in hundredths.
BENCHMARK(BM_RenderServicePages)
    ->ArgsProduct({{1, 2, 4, 8, 16}, {150, 400}})
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kSecond);

}  // namespace
}  // namespace vl::render::raster

BENCHMARK_MAIN();
