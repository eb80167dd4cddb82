// The Comments tab's list over 5,000 comments, as it is rebuilt every frame
// while the tab shows: the threads, then the search, filters and sort.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "desktop/models/comment_list.hpp"

namespace vl::desktop::comments {
namespace {

constexpr std::size_t kComments = 5000;

// Every fifth comment is a reply (every tenth a status), authors of a few
// spellings, dates and colours spread over the list.
std::vector<AnnotationInfo> many_comments() {
  const char* authors[] = {"Ann", "ann", "Bob", "Zoë Ünal", "Tim van der Meij"};
  const char* subtypes[] = {"Text", "Highlight", "FreeText", "Ink", "Square"};
  std::vector<AnnotationInfo> list;
  for (std::size_t i = 0; i < kComments; ++i) {
    AnnotationInfo a;
    a.page = i / 50;
    a.index = i % 50;
    a.author = authors[i % 5];
    a.subtype = subtypes[(i / 3) % 5];
    a.contents = "Comment number " + std::to_string(i) + " about the figure on this page";
    a.modified = "2024-" + std::to_string(10 + i % 3) + "-" + std::to_string(10 + i % 19) + " 10:00";
    a.name = "n" + std::to_string(i);
    if (i % 4 == 0) a.color = std::array<float, 3>{1.0f, static_cast<float>(i % 7) / 7, 0.0f};
    if (i % 5 == 4) {
      a.in_reply_to = "n" + std::to_string(i - 1);
      if (i % 10 == 9) a.state = "Accepted";
    }
    list.push_back(std::move(a));
  }
  return list;
}

void BM_ListComments(benchmark::State& state, SortMode sort, std::string query, bool filtered) {
  const std::vector<AnnotationInfo> list = many_comments();
  Filters filters;
  if (filtered) {
    filters.authors.insert("Bob");
    filters.statuses.insert("Rejected");
    filters.checkmarks.insert("Checked");
  }
  for (auto _ : state) {
    const std::vector<Thread> all = threads(list);
    benchmark::DoNotOptimize(listed(all, query, filters, sort));
  }
}

BENCHMARK_CAPTURE(BM_ListComments, page, SortMode::Page, "", false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ListComments, author_filtered, SortMode::Author, "", true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ListComments, date_filtered, SortMode::Date, "", true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ListComments, colour_searched, SortMode::Colour, "figure", false)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vl::desktop::comments

BENCHMARK_MAIN();
