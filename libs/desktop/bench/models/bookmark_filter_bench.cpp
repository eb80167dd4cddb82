// The bookmark search over an outline of about 20,000 bookmarks in three
// levels, as the Bookmarks tab runs it whenever the typed text changes: a
// word that few titles hold, one that every nested title holds, and a
// single letter.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "desktop/models/bookmark_filter.hpp"

namespace vl::desktop {
namespace {

using render::inspect::OutlineItem;

std::vector<OutlineItem> large_outline() {
  static constexpr const char* kTopics[] = {"Thermal analysis", "Load cases", "Materials", "Fatigue",  "Welding",
                                            "Tolerances",       "Assembly",   "Testing",   "Coatings", "Inspection"};
  std::vector<OutlineItem> chapters;
  for (int c = 0; c < 100; ++c) {
    OutlineItem chapter{"Chapter " + std::to_string(c + 1), render::inspect::Destination{}, false, {}};
    for (int s = 0; s < 20; ++s) {
      OutlineItem section{"Section " + std::to_string(c + 1) + "." + std::to_string(s + 1) + " " + kTopics[s % 10],
                          render::inspect::Destination{},
                          false,
                          {}};
      for (int p = 0; p < 9; ++p) {
        section.children.push_back({"Paragraph " + std::to_string(p + 1) + " on " + kTopics[(s + p) % 10],
                                    render::inspect::Destination{},
                                    false,
                                    {}});
      }
      chapter.children.push_back(std::move(section));
    }
    chapters.push_back(std::move(chapter));
  }
  return chapters;
}

void BM_BookmarkFilter(benchmark::State& state, std::string_view needle) {
  const std::vector<OutlineItem> outline = large_outline();
  for (auto _ : state) benchmark::DoNotOptimize(bookmark_filter(outline, needle));
}

BENCHMARK_CAPTURE(BM_BookmarkFilter, rare_word, "chapter 77")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_BookmarkFilter, every_paragraph, "paragraph")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_BookmarkFilter, one_letter, "e")->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vl::desktop

BENCHMARK_MAIN();
