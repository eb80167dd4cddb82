// Load, save in full and write to memory, both in this process: our file
// layer (read the file, cos::Document::load, save) next to libqpdf (QPDF
// processFile, QPDFWriter to memory with its defaults), file by file in
// turn so that both see the same machine. No start-up on either side: this
// is the work alone. Over the corpus files both accept (unencrypted, loaded
// and written without an error on both sides), and over the generated
// 100,000-page and 1,000,000-object files. Reports both totals, the ratio
// of the totals and the median of the per-file ratios (below 1 means
// faster than qpdf).
#include <benchmark/benchmark.h>
#include <unistd.h>
#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFWriter.hh>

#include <algorithm>
#include <chrono>
#include <exception>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "cos/document.hpp"
#include "generated_files.hpp"
#include "paired_times.hpp"
#include "platform/whole_file.hpp"

namespace vl::cos {

namespace {

namespace fs = std::filesystem;

constexpr int kCorpusPasses = 5;

// Bytes written, 0 when the file did not load or save.
std::size_t ours(const fs::path& in) {
  auto bytes = platform::read_whole_file(in);
  if (!bytes) return 0;
  auto doc = Document::load(std::move(bytes).value());
  if (!doc) return 0;
  auto saved = doc->save(SaveOptions{});
  return saved ? saved->bytes.size() : 0;
}

// libqpdf reports failures by throwing; warnings are collected, not printed.
std::size_t theirs(const fs::path& in) {
  try {
    QPDF pdf;
    pdf.setSuppressWarnings(true);
    pdf.processFile(in.c_str());
    QPDFWriter writer(pdf);
    writer.setOutputMemory();
    writer.write();
    return writer.getBufferSharedPointer()->getSize();
  } catch (const std::exception&) {
    return 0;
  }
}

double seconds(const std::function<std::size_t()>& run, bool& ok) {
  const auto start = std::chrono::steady_clock::now();
  ok = run() != 0 && ok;
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

bool encrypted(const fs::path& in) {
  try {
    QPDF pdf;
    pdf.setSuppressWarnings(true);
    pdf.processFile(in.c_str());
    return pdf.isEncrypted();
  } catch (const std::exception&) {
    return true;  // a password is needed, or it does not load at all
  }
}

std::vector<fs::path> common_files() {
  std::vector<fs::path> files;
  const fs::path dir = VL_CORPUS_DIR;
  if (!fs::exists(dir)) return files;
  for (const auto& e : fs::directory_iterator(dir)) {
    if (e.path().extension() != ".pdf" || encrypted(e.path())) continue;
    if (ours(e.path()) != 0 && theirs(e.path()) != 0) files.push_back(e.path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

void report(benchmark::State& state, const std::vector<std::vector<double>>& ours_s,
            const std::vector<std::vector<double>>& qpdf_s) {
  const bench::PairedTotals totals = bench::paired_totals(ours_s, qpdf_s);
  state.counters["files"] = static_cast<double>(ours_s.size());
  state.counters["vellarin_s"] = totals.ours;
  state.counters["libqpdf_s"] = totals.peer;
  state.counters["ratio_total"] = totals.ratio();
  state.counters["ratio_median_file"] = totals.median_ratio;
}

void run_pairs(benchmark::State& state, const std::vector<fs::path>& files) {
  std::vector<std::vector<double>> ours_s(files.size());
  std::vector<std::vector<double>> qpdf_s(files.size());
  bool ok = true;
  for (auto _ : state) {
    for (std::size_t i = 0; i < files.size(); ++i) {
      ours_s[i].push_back(seconds([&] { return ours(files[i]); }, ok));
      qpdf_s[i].push_back(seconds([&] { return theirs(files[i]); }, ok));
    }
  }
  if (!ok) state.SkipWithError("a run failed");
  report(state, ours_s, qpdf_s);
}

void BM_SaveVersusLibqpdfCorpus(benchmark::State& state) {
  const std::vector<fs::path> files = common_files();
  if (files.empty()) {
    state.SkipWithError("no corpus files");
    return;
  }
  run_pairs(state, files);
}
BENCHMARK(BM_SaveVersusLibqpdfCorpus)->Unit(benchmark::kSecond)->Iterations(kCorpusPasses);

struct Generated {
  const char* name;
  std::function<void(const fs::path&)> write;
};

void BM_SaveVersusLibqpdfGenerated(benchmark::State& state) {
  static const std::vector<Generated> cases = {
      {"pages_100k", [](const fs::path& p) { bench::write_pages_file(p, 100000); }},
      {"objects_1M", [](const fs::path& p) { bench::write_many_objects_file(p, 1000000); }},
  };
  const Generated& c = cases[static_cast<std::size_t>(state.range(0))];
  state.SetLabel(c.name);
  const fs::path scratch = fs::temp_directory_path() / ("vl-libqpdf-bench-" + std::to_string(getpid()));
  fs::create_directories(scratch);
  const fs::path in = scratch / "in.pdf";
  c.write(in);
  run_pairs(state, {in});
  fs::remove_all(scratch);
}
BENCHMARK(BM_SaveVersusLibqpdfGenerated)->DenseRange(0, 1)->Unit(benchmark::kSecond)->Iterations(3);

}  // namespace

}  // namespace vl::cos

BENCHMARK_MAIN();
