// Load, save in full and write, over the corpus, as whole processes on both
// sides: our cos_roundtrip driver against qpdf doing the same work
// (qpdf in.pdf out.pdf), run in turn file by file so that both see the same
// machine. Reports both totals, the ratio of the totals and the median of
// the per-file ratios (below 1 means faster than qpdf). Start-up is part of
// both sides: that is what a user waits for. VL_SAVE_BEFORE=path names
// another build's cos_roundtrip, timed in the same turns, so that a change
// is measured against qpdf and the build before it in one run.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "paired_times.hpp"
#include "process_run.hpp"

namespace vl::cos {

namespace {

namespace fs = std::filesystem;

// Passes of the whole corpus; per file, ratios come from paired runs.
constexpr int kPasses = 5;
// Runs of each start-up probe; their median stands for every file.
constexpr int kStartupRuns = 41;

bench::ProcessRun ours(const fs::path& in, const fs::path& out, const char* driver = VL_COS_ROUNDTRIP) {
  return bench::run_process({driver, in.string(), out.string()});
}

bench::ProcessRun run_qpdf(const fs::path& in, const fs::path& out) {
  return bench::run_process({"qpdf", in.string(), out.string()});
}

// Unencrypted corpus files that both sides load and write (qpdf: 0, or 3
// for warnings); ours refuses encrypted files without their password and
// saves the rest, so a status 0 from both is the test.
std::vector<fs::path> common_files(const fs::path& scratch) {
  std::vector<fs::path> files;
  const fs::path dir = VL_CORPUS_DIR;
  if (!fs::exists(dir)) return files;
  for (const auto& e : fs::directory_iterator(dir)) {
    if (e.path().extension() != ".pdf") continue;
    if (bench::run_process({"qpdf", "--is-encrypted", e.path().string()}).status == 0) continue;
    if (ours(e.path(), scratch / "probe.pdf").status != 0) continue;
    const int status = run_qpdf(e.path(), scratch / "probe.pdf").status;
    if (status == 0 || status == 3) files.push_back(e.path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

void BM_SaveVersusQpdfProcesses(benchmark::State& state) {
  const fs::path scratch = fs::temp_directory_path() / ("vl-save-bench-" + std::to_string(getpid()));
  fs::create_directories(scratch);
  const std::vector<fs::path> files = common_files(scratch);
  if (files.empty()) {
    state.SkipWithError("no corpus files");
    fs::remove_all(scratch);
    return;
  }
  std::vector<std::vector<double>> ours_s(files.size());
  std::vector<std::vector<double>> qpdf_s(files.size());
  const char* before = std::getenv("VL_SAVE_BEFORE");
  std::vector<std::vector<double>> before_s(files.size());
  for (auto _ : state) {
    for (std::size_t i = 0; i < files.size(); ++i) {
      ours_s[i].push_back(ours(files[i], scratch / "ours.pdf").seconds);
      qpdf_s[i].push_back(run_qpdf(files[i], scratch / "qpdf.pdf").seconds);
      if (before != nullptr) before_s[i].push_back(ours(files[i], scratch / "before.pdf", before).seconds);
    }
  }
  fs::remove_all(scratch);
  const bench::PairedTotals totals = bench::paired_totals(ours_s, qpdf_s);
  std::vector<double> ours_startup;
  std::vector<double> qpdf_startup;
  for (int i = 0; i < kStartupRuns; ++i) {
    ours_startup.push_back(bench::run_process({VL_COS_ROUNDTRIP}).seconds);
    qpdf_startup.push_back(bench::run_process({"qpdf", "--version"}).seconds);
  }
  const double count = static_cast<double>(files.size());
  const double ours_work = totals.ours - count * bench::median(ours_startup);
  const double qpdf_work = totals.peer - count * bench::median(qpdf_startup);
  state.counters["files"] = count;
  state.counters["vellarin_startup_ms"] = 1000 * bench::median(ours_startup);
  state.counters["qpdf_startup_ms"] = 1000 * bench::median(qpdf_startup);
  state.counters["ratio_without_startup"] = ours_work / std::max(qpdf_work, 1e-9);
  state.counters["vellarin_s"] = totals.ours;
  state.counters["qpdf_s"] = totals.peer;
  state.counters["ratio_total"] = totals.ratio();
  state.counters["ratio_median_file"] = totals.median_ratio;
  if (before != nullptr) {
    const bench::PairedTotals earlier = bench::paired_totals(before_s, qpdf_s);
    state.counters["before_s"] = earlier.ours;
    state.counters["before_ratio_total"] = earlier.ratio();
    state.counters["before_ratio_median_file"] = earlier.median_ratio;
  }
}
BENCHMARK(BM_SaveVersusQpdfProcesses)->Unit(benchmark::kSecond)->Iterations(kPasses);

}  // namespace

}  // namespace vl::cos

BENCHMARK_MAIN();
