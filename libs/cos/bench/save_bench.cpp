// Load, read every object and save in full, over the corpus, against qpdf
// doing the same work (qpdf in.pdf out.pdf) in the same run. Reports both
// times and their ratio (below 1 means faster than qpdf). qpdf runs as a
// process per file, so its start-up time (qpdf --version, once per file)
// is reported too, with the ratio against qpdf's time without it.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "cos/document.hpp"

extern char** environ;

namespace vl::cos {


namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

base::ByteVec read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return base::ByteVec(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void write_file(const fs::path& path, const base::ByteVec& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// qpdf's exit status for `qpdf args...`, or -1 when it could not run.
int spawn_qpdf(std::vector<std::string> args) {
  std::vector<char*> argv;
  static char program[] = "qpdf";
  argv.push_back(program);
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int spawned =
      posix_spawnp(&pid, "qpdf", &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int run_qpdf(const fs::path& in, const fs::path& out) { return spawn_qpdf({in.string(), out.string()}); }

// Unencrypted corpus files that both sides load and write.
std::vector<fs::path> common_files(const fs::path& scratch) {
  std::vector<fs::path> files;
  const fs::path dir = VL_CORPUS_DIR;
  if (!fs::exists(dir)) return files;
  for (const auto& e : fs::directory_iterator(dir)) {
    if (e.path().extension() != ".pdf") continue;
    auto doc = cos::Document::load(std::make_shared<const base::ByteVec>(read_file(e.path())));
    if (!doc.ok() || doc->security_handler() || !doc->save({}).ok()) continue;
    const int status = run_qpdf(e.path(), scratch / "probe.pdf");
    if (status == 0 || status == 3) files.push_back(e.path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

void ours(const fs::path& in, const fs::path& out) {
  auto doc = cos::Document::load(std::make_shared<const base::ByteVec>(read_file(in)));
  for (const std::uint32_t n : doc->object_numbers()) benchmark::DoNotOptimize(doc->object(n));
  auto saved = doc->save({});
  write_file(out, saved->bytes);
}

void BM_SaveVersusQpdf(benchmark::State& state) {
  const fs::path scratch = fs::temp_directory_path() / ("vl-save-bench-" + std::to_string(getpid()));
  fs::create_directories(scratch);
  const std::vector<fs::path> files = common_files(scratch);
  if (files.empty()) {
    state.SkipWithError("no corpus files");
    fs::remove_all(scratch);
    return;
  }
  double ours_s = 0;
  double qpdf_s = 0;
  double startup_s = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    for (const fs::path& f : files) ours(f, scratch / "ours.pdf");
    const auto t1 = Clock::now();
    for (const fs::path& f : files) run_qpdf(f, scratch / "qpdf.pdf");
    const auto t2 = Clock::now();
    for (std::size_t i = 0; i < files.size(); ++i) spawn_qpdf({"--version"});
    const auto t3 = Clock::now();
    ours_s += std::chrono::duration<double>(t1 - t0).count();
    qpdf_s += std::chrono::duration<double>(t2 - t1).count();
    startup_s += std::chrono::duration<double>(t3 - t2).count();
  }
  fs::remove_all(scratch);
  const double n = static_cast<double>(state.iterations());
  state.counters["files"] = static_cast<double>(files.size());
  state.counters["vellarin_s"] = ours_s / n;
  state.counters["qpdf_s"] = qpdf_s / n;
  state.counters["qpdf_startup_s"] = startup_s / n;
  state.counters["ratio"] = ours_s / qpdf_s;
  state.counters["ratio_without_startup"] = ours_s / std::max(qpdf_s - startup_s, 1e-9);
}
BENCHMARK(BM_SaveVersusQpdf)->Unit(benchmark::kSecond)->Iterations(3);

}  // namespace

}  // namespace vl::cos

BENCHMARK_MAIN();
