// Naming the parts of a large split: 10,000 parts named by their pages, by
// bookmark titles that repeat (so that most names are numbered), and the
// safe base name of a long mixed title alone.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "desktop/result_files.hpp"

namespace vl::desktop {
namespace {

constexpr std::uint64_t kParts = 10'000;

std::vector<engine::SplitPiece> one_page_parts() {
  std::vector<engine::SplitPiece> pieces;
  for (std::uint64_t page = 1; page <= kParts; ++page) pieces.push_back({page, page, {}});
  return pieces;
}

// A bookmark on every page, ten titles over and over, differing in case.
std::vector<engine::BookmarkTarget> repeating_bookmarks() {
  std::vector<engine::BookmarkTarget> outline;
  for (std::uint64_t page = 0; page < kParts; ++page) {
    outline.push_back({page, (page % 2 ? "CHAPTER: " : "chapter/ ") + std::to_string(page % 10) + " \u00e9t\u00e9"});
  }
  return outline;
}

void BM_SplitPartNamesByPage(benchmark::State& state) {
  const std::vector<engine::SplitPiece> pieces = one_page_parts();
  for (auto _ : state) benchmark::DoNotOptimize(files::split_part_names("Annual report", pieces, {}));
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kParts));
}

void BM_SplitPartNamesByRepeatedBookmark(benchmark::State& state) {
  const std::vector<engine::SplitPiece> pieces = one_page_parts();
  const std::vector<engine::BookmarkTarget> outline = repeating_bookmarks();
  for (auto _ : state) benchmark::DoNotOptimize(files::split_part_names("Annual report", pieces, outline));
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kParts));
}

void BM_SafeBaseName(benchmark::State& state) {
  std::string typed = "  ";
  for (int i = 0; i < 20; ++i) typed += "R\u00e9sum\u00e9: part/" + std::to_string(i) + " ";
  typed += "....PDF ";
  for (auto _ : state) benchmark::DoNotOptimize(files::safe_base_name(typed));
}

BENCHMARK(BM_SplitPartNamesByPage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SplitPartNamesByRepeatedBookmark)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SafeBaseName)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace vl::desktop

BENCHMARK_MAIN();
