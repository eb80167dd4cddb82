// Recognising a 16-page scan next to the tesseract program in the same run:
// pages 20-35 of pdfjs__freeculture.pdf drawn at 300 dpi in gray by
// pdftoppm, read by our engine's recognisers (models loaded once) on one
// thread and on 16, against one tesseract process per page at the same
// page segmentation (1, with orientation), one at a time and 16 at once.
// Reported: seconds per page, pages per second and the ratios.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "ocr/engine.hpp"
#include "testkit/corpus.hpp"
#include "testkit/peer_tool.hpp"
#include "testkit/scratch_dir.hpp"

namespace vl::ocr {
namespace {

using Clock = std::chrono::steady_clock;
constexpr int kFirstPage = 20;
constexpr int kPages = 16;

struct GrayPage {
  std::filesystem::path file;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  base::ByteVec pixels;
};

// pdftoppm's PGM files of the pages, read into memory.
std::vector<GrayPage> scan(const std::filesystem::path& dir) {
  const auto book = testkit::corpus_dir() / "pdfjs__freeculture.pdf";
  testkit::run_tool({"pdftoppm", "-r", "300", "-gray", "-f", std::to_string(kFirstPage), "-l",
                     std::to_string(kFirstPage + kPages - 1), book.string(), (dir / "page").string()});
  std::vector<GrayPage> pages;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    if (entry.path().extension() != ".pgm") continue;
    const base::ByteVec bytes = testkit::read_file(entry.path());
    std::istringstream in(std::string(bytes.begin(), bytes.end()));
    std::string magic;
    int max = 0;
    GrayPage page;
    page.file = entry.path();
    in >> magic >> page.width >> page.height >> max;
    in.get();
    page.pixels.assign(std::istreambuf_iterator<char>(in), {});
    pages.push_back(std::move(page));
  }
  return pages;
}

// Runs job(i) for every page on `threads` threads; the seconds taken.
template <typename Job>
double over_pages(std::size_t count, int threads, Job job) {
  const auto start = Clock::now();
  std::vector<std::thread> workers;
  for (int t = 0; t < threads; ++t) {
    workers.emplace_back([&, t] {
      for (std::size_t i = static_cast<std::size_t>(t); i < count; i += static_cast<std::size_t>(threads)) job(i);
    });
  }
  for (std::thread& w : workers) w.join();
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// Argument: threads (and tesseract processes at once).
void BM_RecognizeVersusTesseract(benchmark::State& state) {
  const int threads = static_cast<int>(state.range(0));
  if (!testkit::corpus_available() || !testkit::tool_available("pdftoppm") || !testkit::tool_available("tesseract")) {
    state.SkipWithError("needs the corpus, pdftoppm and tesseract");
    return;
  }
  const auto engine = Engine::load();
  if (!engine.ok()) {
    state.SkipWithError("no models");
    return;
  }
  const testkit::ScratchDir dir;
  const std::vector<GrayPage> pages = scan(dir.path());
  if (pages.size() != kPages) {
    state.SkipWithError("pdftoppm did not draw the pages");
    return;
  }
  std::atomic<std::size_t> words{0};
  double ours = 0;
  double theirs = 0;
  for (auto _ : state) {
    ours += over_pages(pages.size(), threads, [&](std::size_t i) {
      const auto lines = (*engine)->recognize(pages[i].pixels, pages[i].width, pages[i].height);
      if (lines.ok()) {
        for (const Line& line : *lines) words += line.size();
      }
    });
    theirs += over_pages(pages.size(), threads, [&](std::size_t i) {
      testkit::run_tool({"tesseract", pages[i].file.string(), (dir.path() / ("t" + std::to_string(i))).string(),
                         "--psm", "1", "-l", "eng"},
                        {.seconds = 600});
    });
  }
  const double n = static_cast<double>(state.iterations()) * kPages;
  state.counters["words"] = static_cast<double>(words.load()) / static_cast<double>(state.iterations());
  state.counters["ours_s_per_page"] = ours / n;
  state.counters["tesseract_s_per_page"] = theirs / n;
  state.counters["ours_pages_per_s"] = n / ours;
  state.counters["tesseract_pages_per_s"] = n / theirs;
  state.counters["ratio"] = ours / theirs;
}
BENCHMARK(BM_RecognizeVersusTesseract)->Arg(1)->Arg(16)->ArgName("threads")->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
}  // namespace vl::ocr

BENCHMARK_MAIN();
