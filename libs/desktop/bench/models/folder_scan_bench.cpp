// Listing a pinned folder of 20,000 entries (half of them PDFs) for Home,
// beside the shell pipeline that finds the same newest hundred:
//   find DIR -maxdepth 1 -name '*.pdf' -printf '%T@ %p\n' | sort -nr | head -100
// run as three programs joined by pipes (no shell). The counter
// "vs_find_sort_head" is the scan's time over the pipeline's.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "desktop/models/folder_listing.hpp"
#include "testkit/scratch_dir.hpp"

extern char** environ;

namespace vl::desktop::folders_ui {
namespace {

namespace fs = std::filesystem;

constexpr int kEntries = 20'000;

// Half PDFs with spread times, half other files.
const testkit::ScratchDir& tree() {
  static const testkit::ScratchDir folder;
  static const bool made = [] {
    const auto now = fs::file_time_type::clock::now();
    for (int i = 0; i < kEntries; ++i) {
      const fs::path path = folder / ("entry-" + std::to_string(i) + (i % 2 ? ".pdf" : ".txt"));
      std::ofstream(path) << i;
      fs::last_write_time(path, now - std::chrono::seconds((i * 7919) % 100'000));
    }
    return true;
  }();
  (void)made;
  return folder;
}

// Runs the programs with each one's output into the next one's input, and
// reads the last one's output; the bytes read.
std::size_t run_pipeline(const std::vector<std::vector<std::string>>& commands) {
  std::vector<pid_t> children;
  int input = -1;
  int last_out = -1;
  for (std::size_t at = 0; at < commands.size(); ++at) {
    std::array<int, 2> pipe_ends{};
    if (::pipe2(pipe_ends.data(), O_CLOEXEC) != 0) return 0;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (input >= 0) posix_spawn_file_actions_adddup2(&actions, input, STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, pipe_ends[1], STDOUT_FILENO);
    std::vector<char*> argv;
    for (const std::string& argument : commands[at]) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t child = -1;
    if (posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ) == 0) children.push_back(child);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipe_ends[1]);
    if (input >= 0) ::close(input);
    input = pipe_ends[0];
    last_out = pipe_ends[0];
  }
  std::size_t read_bytes = 0;
  std::array<char, 65536> buffer{};
  for (ssize_t got; (got = ::read(last_out, buffer.data(), buffer.size())) > 0;)
    read_bytes += static_cast<std::size_t>(got);
  ::close(last_out);
  for (const pid_t child : children) ::waitpid(child, nullptr, 0);
  return read_bytes;
}

double seconds_of(const auto& work, int rounds) {
  const auto start = std::chrono::steady_clock::now();
  for (int round = 0; round < rounds; ++round) work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / rounds;
}

void BM_ScanFolderOf20000Entries(benchmark::State& state) {
  const std::string folder = tree().path().string();
  const std::vector<std::vector<std::string>> pipeline = {
      {"find", folder, "-maxdepth", "1", "-name", "*.pdf", "-printf", "%T@ %p\\n"},
      {"sort", "-nr"},
      {"head", "-100"},
  };
  FolderListing listing;
  for (auto _ : state) {
    listing = scan_folder(folder);
    benchmark::DoNotOptimize(listing);
  }
  // Both timed again side by side, so the machine's load weighs on both alike.
  const double scan = seconds_of([&] { benchmark::DoNotOptimize(scan_folder(folder)); }, 5);
  const double shell = seconds_of([&] { benchmark::DoNotOptimize(run_pipeline(pipeline)); }, 5);
  state.counters["pdfs"] = static_cast<double>(listing.total);
  state.counters["kept"] = static_cast<double>(listing.files.size());
  state.counters["scan_ms"] = scan * 1000;
  state.counters["find_sort_head_ms"] = shell * 1000;
  state.counters["vs_find_sort_head"] = shell > 0 ? scan / shell : 0;
}

BENCHMARK(BM_ScanFolderOf20000Entries)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vl::desktop::folders_ui

BENCHMARK_MAIN();
