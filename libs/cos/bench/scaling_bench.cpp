// How time and peak memory grow with the size of a file, ours next to
// qpdf's, both as whole processes: generated files of 1k, 10k and 100k
// pages, 1,000,000 small objects and one 50 MB content stream, each loaded,
// saved in full and written (cos_roundtrip in out / qpdf in out). For the
// page files also our read of every object through the document's own
// caches (cos_roundtrip --read-all), whose memory must stay bounded. A bend
// in the per-size figures shows at once.
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "generated_files.hpp"
#include "process_run.hpp"

namespace vl::cos {

namespace {

namespace fs = std::filesystem;

constexpr double kMiB = 1024.0 * 1024.0;

struct Case {
  const char* name;
  std::function<void(const fs::path&)> write;
  bool pages;  // also time the read of every object
};

const std::vector<Case>& cases() {
  static const std::vector<Case> all = {
      {"pages_1k", [](const fs::path& p) { bench::write_pages_file(p, 1000); }, true},
      {"pages_10k", [](const fs::path& p) { bench::write_pages_file(p, 10000); }, true},
      {"pages_100k", [](const fs::path& p) { bench::write_pages_file(p, 100000); }, true},
      {"objects_1M", [](const fs::path& p) { bench::write_many_objects_file(p, 1000000); }, false},
      {"content_50MB", [](const fs::path& p) { bench::write_big_content_file(p, 50 * 1000 * 1000); }, false},
  };
  return all;
}

void BM_Scaling(benchmark::State& state) {
  const Case& c = cases()[static_cast<std::size_t>(state.range(0))];
  state.SetLabel(c.name);
  const fs::path scratch = fs::temp_directory_path() / ("vl-scaling-bench-" + std::to_string(getpid()));
  fs::create_directories(scratch);
  const fs::path in = scratch / "in.pdf";
  // Written by a child of its own: a process started from this one counts
  // this one's resident memory in its peak, which must stay small.
  if (const pid_t writer = fork(); writer == 0) {
    c.write(in);
    _exit(0);
  } else if (writer > 0) {
    waitpid(writer, nullptr, 0);
  }
  std::vector<double> ours_s, qpdf_s, read_s, ratios, ours_peak, qpdf_peak, read_peak;
  bool failed = false;
  for (auto _ : state) {
    const bench::ProcessRun o = bench::run_process({VL_COS_ROUNDTRIP, in.string(), (scratch / "ours.pdf").string()});
    const bench::ProcessRun q = bench::run_process({"qpdf", in.string(), (scratch / "qpdf.pdf").string()});
    failed = failed || o.status != 0 || (q.status != 0 && q.status != 3);
    ours_s.push_back(o.seconds);
    qpdf_s.push_back(q.seconds);
    ratios.push_back(o.seconds / std::max(q.seconds, 1e-9));
    ours_peak.push_back(static_cast<double>(o.peak_bytes) / kMiB);
    qpdf_peak.push_back(static_cast<double>(q.peak_bytes) / kMiB);
    if (c.pages) {
      const bench::ProcessRun r = bench::run_process({VL_COS_ROUNDTRIP, "--read-all", in.string()});
      failed = failed || r.status != 0;
      read_s.push_back(r.seconds);
      read_peak.push_back(static_cast<double>(r.peak_bytes) / kMiB);
    }
  }
  state.counters["file_MiB"] = static_cast<double>(fs::file_size(in)) / kMiB;
  fs::remove_all(scratch);
  if (failed) state.SkipWithError("a run failed");
  state.counters["vellarin_s"] = bench::median(ours_s);
  state.counters["qpdf_s"] = bench::median(qpdf_s);
  state.counters["ratio"] = bench::median(ratios);
  state.counters["vellarin_peak_MiB"] = bench::median(ours_peak);
  state.counters["qpdf_peak_MiB"] = bench::median(qpdf_peak);
  if (c.pages) {
    state.counters["read_all_s"] = bench::median(read_s);
    state.counters["read_all_peak_MiB"] = bench::median(read_peak);
  }
}
BENCHMARK(BM_Scaling)->DenseRange(0, 4)->Unit(benchmark::kSecond)->Iterations(3);

}  // namespace

}  // namespace vl::cos

BENCHMARK_MAIN();
