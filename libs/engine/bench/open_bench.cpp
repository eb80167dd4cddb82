// What opening a file costs a session, as a whole process: the time and
// peak memory of engine_open on the corpus file with the most pages and on
// a generated file of 100,000 pages, opening alone and opening with the
// first page drawn. Opening reads the file for editing,
// for the page table and for the structure lists; a file read more often
// than that shows here first.
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "generated_files.hpp"
#include "process_run.hpp"

namespace vl::engine {
namespace {

namespace fs = std::filesystem;

constexpr double kMiB = 1024.0 * 1024.0;

// The corpus file with the most pages (352).
const char* const kCorpusFile = "pdfjs__freeculture.pdf";
constexpr std::uint32_t kGeneratedPages = 100'000;

// The generated file, written once per run by a child process of its own
// (the children started later must not inherit a large resident set), and
// removed with its folder at exit.
struct GeneratedFile {
  fs::path scratch = fs::temp_directory_path() / ("vl-open-bench-" + std::to_string(getpid()));
  fs::path file = scratch / "pages.pdf";

  GeneratedFile() {
    fs::create_directories(scratch);
    if (const pid_t writer = fork(); writer == 0) {
      cos::bench::write_pages_file(file, kGeneratedPages);
      _exit(0);
    } else if (writer > 0) {
      waitpid(writer, nullptr, 0);
    }
  }
  ~GeneratedFile() {
    std::error_code ignored;
    fs::remove_all(scratch, ignored);
  }
};

const fs::path& generated_file() {
  static const GeneratedFile generated;
  return generated.file;
}

fs::path input(std::int64_t which) { return which == 0 ? fs::path(VL_CORPUS_DIR) / kCorpusFile : generated_file(); }

// Arguments: the file (0 the corpus file, 1 the generated one) and what is
// timed (0 opening, 1 opening and drawing the first page).
void BM_Open(benchmark::State& state) {
  const fs::path in = input(state.range(0));
  if (!fs::exists(in)) {
    state.SkipWithError("input file missing");
    return;
  }
  state.SetLabel(in.filename().string());
  std::vector<std::string> command{VL_ENGINE_OPEN, in.string()};
  if (state.range(1) == 1) command.insert(command.begin() + 1, "--first-page");
  std::vector<double> seconds, peaks;
  bool failed = false;
  for (auto _ : state) {
    const cos::bench::ProcessRun run = cos::bench::run_process(command);
    failed = failed || run.status != 0;
    seconds.push_back(run.seconds);
    peaks.push_back(static_cast<double>(run.peak_bytes) / kMiB);
  }
  if (failed) state.SkipWithError("engine_open failed");
  state.counters["seconds"] = cos::bench::median(seconds);
  state.counters["peak_MiB"] = cos::bench::median(peaks);
  state.counters["file_MiB"] = static_cast<double>(fs::file_size(in)) / kMiB;
}
BENCHMARK(BM_Open)
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->ArgNames({"file", "first_page"})
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
}  // namespace vl::engine

BENCHMARK_MAIN();
