// The text comparison of two versions of a long document (352 pages of
// 430 words, 300 scattered one-word edits) against diff --minimal on
// the same word lists, one word a line, in the same run.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

#include "compare/words.hpp"

namespace {

using vl::compare::Word;

struct Versions {
  std::vector<Word> old_words;
  std::vector<Word> new_words;
};

// Built on the first call and kept, so both benchmarks work on identical lists. Each calls this
// before its timed loop, which keeps the building out of the measurements.
const Versions& versions() {
  static const Versions made = [] {
    Versions v;
    // A fixed seed gives the same words and edits on each run, so timings can be compared between
    // runs.
    std::mt19937 random(352);
    for (std::uint64_t page = 0; page < 352; ++page) {
      for (int i = 0; i < 430; ++i) {
        const double x = (i % 12) * 45.0, y = 700 - (i / 12) * 14.0;
        // Like prose: most words from a small common stock, the rest rare.
        const std::uint32_t word = random() % 10 < 7 ? random() % 300 : 300 + random() % 1'000'000;
        v.old_words.push_back({"w" + std::to_string(word), page, {x, y, x + 40, y + 10}});
      }
    }
    v.new_words = v.old_words;
    for (int edit = 0; edit < 300; ++edit) {
      // Drawn against the current size, because earlier edits have removed or added words. The
      // three kinds take turns, 100 of each.
      const std::size_t at = random() % v.new_words.size();
      switch (edit % 3) {
        case 0: v.new_words[at].text = "changed" + std::to_string(edit); break;
        case 1: v.new_words.erase(v.new_words.begin() + static_cast<std::ptrdiff_t>(at)); break;
        default: v.new_words.insert(v.new_words.begin() + static_cast<std::ptrdiff_t>(at), v.new_words[at]);
      }
    }
    return v;
  }();
  return made;
}

void BM_CompareWords(benchmark::State& state) {
  const Versions& v = versions();
  for (auto _ : state) benchmark::DoNotOptimize(vl::compare::compare_words(v.old_words, v.new_words));
  // One more comparison outside the timed loop, only to report how many changes it finds.
  state.counters["changes"] = static_cast<double>(vl::compare::compare_words(v.old_words, v.new_words).changes.size());
}
BENCHMARK(BM_CompareWords)->Unit(benchmark::kMillisecond);

void BM_DiffMinimalPeer(benchmark::State& state) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("compare_bench_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  // The stream closes when the lambda returns, so each file is completely written before diff
  // starts.
  const auto write = [&](const char* name, const std::vector<Word>& words) {
    std::ofstream out(dir / name);
    for (const Word& w : words) out << w.text << '\n';
  };
  write("old", versions().old_words);
  write("new", versions().new_words);
  const std::string command =
      "diff --minimal " + (dir / "old").string() + " " + (dir / "new").string() + " > /dev/null";
  // The measured time includes starting a shell and the diff process and reading both files, none
  // of which the in-memory comparison pays for.
  for (auto _ : state) benchmark::DoNotOptimize(std::system(command.c_str()));
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_DiffMinimalPeer)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
