// A long real book as a user would open it, not a generated file of tiny
// pages: distinct copies of pdfjs__freeculture.pdf merged by
// `qpdf --empty --pages` into 10,000 pages with a classic cross-reference
// table (about 73 MB), built once per run in a scratch folder. vellarin-cli
// render of its first and of its last page at 150 dpi against mutool draw,
// and info against pdfinfo, each pair run in turn as whole processes: the
// medians of time and peak memory on each side and their ratios. Nothing
// done before the page is drawn should grow with the file.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "process_run.hpp"
#include "testkit/peer_tool.hpp"
#include "testkit/scratch_dir.hpp"

namespace vl::engine {
namespace {

namespace fs = std::filesystem;

constexpr double kMiB = 1024.0 * 1024.0;
constexpr int kBookPages = 10'000;
constexpr int kCopyPages = 352;  // pdfjs__freeculture.pdf

// The book, or an empty path when the corpus or qpdf is missing. Copies, not
// the one file named again: qpdf shares the objects of a file it is given
// twice.
const fs::path& book() {
  static const testkit::ScratchDir dir;
  static const fs::path made = [] {
    const fs::path source = fs::path(VL_CORPUS_DIR) / "pdfjs__freeculture.pdf";
    if (!fs::exists(source) || !testkit::tool_available("qpdf")) return fs::path();
    std::vector<std::string> command{"qpdf", "--empty", "--pages"};
    const int copies = (kBookPages + kCopyPages - 1) / kCopyPages;
    for (int i = 0; i < copies; ++i) {
      const fs::path copy = dir / ("copy" + std::to_string(i) + ".pdf");
      fs::copy_file(source, copy, fs::copy_options::overwrite_existing);
      command.push_back(copy.string());
    }
    command.push_back("1-" + std::to_string(kBookPages - (copies - 1) * kCopyPages));
    const fs::path out = dir / "book.pdf";
    command.insert(command.end(), {"--", out.string()});
    return cos::bench::run_process(command).status == 0 ? out : fs::path();
  }();
  return made;
}

struct Case {
  const char* name;
  const char* peer;
};
constexpr Case kCases[] = {{"render page 1", "mutool"}, {"render page 10000", "mutool"}, {"info", "pdfinfo"}};

std::vector<std::string> ours(std::int64_t which, const fs::path& file, const fs::path& picture) {
  if (which == 2) return {VL_CLI, "info", file.string()};
  const std::string page = which == 0 ? "1" : std::to_string(kBookPages);
  return {VL_CLI, "render", file.string(), "--page", page, "--dpi", "150", "--out", picture.string()};
}

std::vector<std::string> peer(std::int64_t which, const fs::path& file, const fs::path& picture) {
  if (which == 2) return {"pdfinfo", file.string()};
  const std::string page = which == 0 ? "1" : std::to_string(kBookPages);
  return {"mutool", "draw", "-q", "-r", "150", "-o", picture.string(), file.string(), page};
}

// Argument: the case of kCases.
void BM_BookVersusPeer(benchmark::State& state) {
  const Case& c = kCases[state.range(0)];
  const fs::path& file = book();
  if (file.empty() || !testkit::tool_available(c.peer)) {
    state.SkipWithError("needs the corpus, qpdf and the peer tool");
    return;
  }
  state.SetLabel(std::string(c.name) + " vs " + c.peer);
  const testkit::ScratchDir out;
  const std::vector<std::string> our_command = ours(state.range(0), file, out / "ours.png");
  const std::vector<std::string> peer_command = peer(state.range(0), file, out / "peer.png");
  std::vector<double> our_seconds, peer_seconds, our_peaks, peer_peaks;
  bool failed = false;
  for (auto _ : state) {
    const cos::bench::ProcessRun a = cos::bench::run_process(our_command);
    const cos::bench::ProcessRun b = cos::bench::run_process(peer_command);
    failed = failed || a.status != 0 || b.status != 0;
    our_seconds.push_back(a.seconds);
    peer_seconds.push_back(b.seconds);
    our_peaks.push_back(static_cast<double>(a.peak_bytes) / kMiB);
    peer_peaks.push_back(static_cast<double>(b.peak_bytes) / kMiB);
  }
  if (failed) state.SkipWithError("a run failed");
  const double ours_s = cos::bench::median(our_seconds);
  const double peer_s = cos::bench::median(peer_seconds);
  const double ours_mib = cos::bench::median(our_peaks);
  const double peer_mib = cos::bench::median(peer_peaks);
  state.counters["ours_ms"] = ours_s * 1000;
  state.counters["peer_ms"] = peer_s * 1000;
  state.counters["ratio"] = ours_s / peer_s;
  state.counters["ours_MiB"] = ours_mib;
  state.counters["peer_MiB"] = peer_mib;
  state.counters["mem_ratio"] = ours_mib / peer_mib;
}
BENCHMARK(BM_BookVersusPeer)
    ->DenseRange(0, 2)
    ->ArgName("case")
    ->Iterations(7)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
}  // namespace vl::engine

BENCHMARK_MAIN();
