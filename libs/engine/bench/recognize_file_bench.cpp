// Making a searchable copy of a 300 dpi scan of 4 and of 8 book pages
// (pages 20 on of pdfjs__freeculture.pdf drawn in gray by pdftoppm, made a
// PDF of images), in the same run: recognize_file with an engine that
// reads one page at a time, with one that reads as many as it may, and
// ocrmypdf -j 4 on the same recognition engine where it is installed.
// Reported: the seconds of each, the gain of reading pages at once and
// our time over ocrmypdf's.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "base/read_only_bytes.hpp"
#include "engine/engine.hpp"
#include "engine/text_recognition.hpp"
#include "ocr/limits.hpp"
#include "ocr/models.hpp"
#include "testkit/corpus.hpp"
#include "testkit/peer_tool.hpp"
#include "testkit/scratch_dir.hpp"

namespace vl::engine::ocr {
namespace {

using Clock = std::chrono::steady_clock;
constexpr int kFirstPage = 20;

double seconds_since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// The scan as a PDF; none when pdftoppm failed.
FileBytes book_scan(const std::filesystem::path& dir, int pages) {
  const auto book = testkit::corpus_dir() / "pdfjs__freeculture.pdf";
  testkit::run_tool({"pdftoppm", "-r", "300", "-gray", "-png", "-f", std::to_string(kFirstPage), "-l",
                     std::to_string(kFirstPage + pages - 1), book.string(), (dir / "page").string()});
  std::vector<DocumentInput> images;
  for (int p = kFirstPage; p < kFirstPage + pages; ++p) {
    // pdftoppm pads page numbers to the width of the page count.
    const std::string name = "page-0" + std::to_string(p) + ".png";
    if (!std::filesystem::exists(dir / name)) return nullptr;
    images.push_back({name, std::make_shared<const base::ReadOnlyBytes>(testkit::read_file(dir / name)), std::nullopt});
  }
  auto created = Engine().create_from_images(images, 300);
  return created.ok() ? *created : nullptr;
}

SharedEngine engine_with_workers(unsigned workers) {
  const auto models = vl::ocr::find_models();
  if (!models) return nullptr;
  auto engine = vl::ocr::Engine::from_models(*models, workers);
  return engine.ok() ? *engine : nullptr;
}

// Argument: pages of the scan.
void BM_RecognizeScanVersusOcrmypdf(benchmark::State& state) {
  const int pages = static_cast<int>(state.range(0));
  if (!testkit::corpus_available() || !testkit::tool_available("pdftoppm")) {
    state.SkipWithError("needs the corpus and pdftoppm");
    return;
  }
  const SharedEngine serial = engine_with_workers(1);
  const SharedEngine parallel = engine_with_workers(vl::ocr::kMaxWorkers);
  if (!serial || !parallel) {
    state.SkipWithError("no models");
    return;
  }
  const testkit::ScratchDir dir;
  const FileBytes scan = book_scan(dir.path(), pages);
  if (!scan) {
    state.SkipWithError("pdftoppm did not draw the pages");
    return;
  }
  const auto scan_file = dir.path() / "scan.pdf";
  testkit::write_file(scan_file, *scan);
  const bool peer = testkit::tool_available("ocrmypdf");
  double one = 0;
  double many = 0;
  double theirs = 0;
  std::uint64_t words = 0;
  for (auto _ : state) {
    auto start = Clock::now();
    auto read = recognize_file("scan.pdf", scan, {}, serial);
    one += seconds_since(start);
    start = Clock::now();
    auto read_at_once = recognize_file("scan.pdf", scan, {}, parallel);
    many += seconds_since(start);
    if (!read.ok() || !read_at_once.ok() || read->result.pages != read_at_once->result.pages) {
      state.SkipWithError("the runs differ");
      return;
    }
    words = read->result.word_count();
    if (peer) {
      start = Clock::now();
      const auto ran = testkit::run_tool(
          {"ocrmypdf", "-q", "-j", "4", "-l", "eng", scan_file.string(), (dir.path() / "peer.pdf").string()},
          {.seconds = 1200});
      theirs += seconds_since(start);
      // A run that stopped early would flatter the peer.
      if (!ran.ok()) {
        state.SkipWithError("ocrmypdf failed");
        return;
      }
    }
  }
  const auto n = static_cast<double>(state.iterations());
  state.counters["words"] = static_cast<double>(words);
  state.counters["workers"] = parallel->workers();
  state.counters["one_at_a_time_s"] = one / n;
  state.counters["at_once_s"] = many / n;
  state.counters["gain"] = one / many;
  if (peer) {
    state.counters["ocrmypdf_s"] = theirs / n;
    state.counters["ratio"] = many / theirs;
  }
}
BENCHMARK(BM_RecognizeScanVersusOcrmypdf)->Arg(4)->Arg(8)->ArgName("pages")->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
}  // namespace vl::engine::ocr

BENCHMARK_MAIN();
