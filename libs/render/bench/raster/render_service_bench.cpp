// Pages per second of a render service over the 352 pages of a long book
// from the corpus, with 1, 4, 8 and 16 workers. Every run's images are
// compared with the first run's: the counter "identical" is 1 when every
// page came out byte for byte the same. How evenly the workers shared the
// work: "busiest" is the busiest worker's rendering time over the mean of
// all workers' (1 when even), "busiest_pages" its share of the pages.
#include <benchmark/benchmark.h>

#include <chrono>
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
constexpr float kScale = 1.5f;

DocumentBytes book() {
  const std::filesystem::path path = std::filesystem::path(VL_CORPUS_DIR) / "pdfjs__freeculture.pdf";
  std::ifstream in(path, std::ios::binary);
  return std::make_shared<const base::ReadOnlyBytes>(std::istreambuf_iterator<char>(in),
                                                     std::istreambuf_iterator<char>());
}

// Eight bytes a step, so that the caller's thread keeps up with the workers.
std::uint64_t digest(const std::vector<std::uint8_t>& bytes) {
  std::uint64_t h = 1469598103934665603ULL ^ bytes.size();
  std::size_t at = 0;
  for (; at + 8 <= bytes.size(); at += 8) {
    std::uint64_t word;
    std::memcpy(&word, bytes.data() + at, 8);
    h = (h ^ word) * 1099511628211ULL;
    h ^= h >> 29;
  }
  for (; at < bytes.size(); ++at) h = (h ^ bytes[at]) * 1099511628211ULL;
  return h;
}

// Digests of the first run, page by page.
std::vector<std::uint64_t>& reference() {
  static std::vector<std::uint64_t> digests;
  return digests;
}

void BM_RenderServicePages(benchmark::State& state) {
  const DocumentBytes bytes = book();
  if (bytes->empty()) {
    state.SkipWithError("no corpus");
    return;
  }
  std::vector<RenderRequest> requests;
  for (std::uint64_t page = 0; page < kPages; ++page)
    requests.push_back(RenderRequest{page, 0, std::nullopt, kScale, false});
  bool identical = true;
  std::size_t failed = 0;
  // Worker index to its rendering milliseconds and pages, over every run.
  std::map<std::uint32_t, std::pair<double, std::size_t>> busy;
  for (auto _ : state) {
    RenderService service(bytes, static_cast<std::size_t>(state.range(0)), {});
    service.submit(requests);
    std::vector<std::uint64_t> digests(kPages, 0);
    std::size_t answered = 0;
    while (answered < kPages) {
      std::optional<PageImage> answer = service.poll();
      if (!answer) {
        std::this_thread::sleep_for(std::chrono::microseconds(200));
        continue;
      }
      ++answered;
      if (answer->error) ++failed;
      if (answer->worker) {
        busy[*answer->worker].first += answer->elapsed_ms;
        ++busy[*answer->worker].second;
      }
      digests[answer->request.page] = digest(answer->pixels);
    }
    if (reference().empty()) reference() = digests;
    identical = identical && digests == reference();
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kPages));
  state.counters["identical"] = identical ? 1 : 0;
  state.counters["failed"] = static_cast<double>(failed);
  double total_ms = 0;
  double busiest_ms = 0;
  std::size_t busiest_pages = 0;
  std::size_t pages = 0;
  for (const auto& [worker, work] : busy) {
    total_ms += work.first;
    pages += work.second;
    if (work.first > busiest_ms) {
      busiest_ms = work.first;
      busiest_pages = work.second;
    }
  }
  if (!busy.empty() && total_ms > 0) {
    state.counters["busiest"] = busiest_ms / (total_ms / static_cast<double>(busy.size()));
    state.counters["busiest_pages"] = static_cast<double>(busiest_pages) / static_cast<double>(pages);
  }
}
BENCHMARK(BM_RenderServicePages)
    ->Arg(1)
    ->Arg(4)
    ->Arg(8)
    ->Arg(16)
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kSecond);

}  // namespace
}  // namespace vl::render::raster

BENCHMARK_MAIN();
