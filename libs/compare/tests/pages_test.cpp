#include "compare/pages.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compare/words.hpp"

namespace vl::compare {
namespace {

// One word per character of each page's text; "" is a page without words.
std::vector<Word> pages_of(const std::vector<std::string>& pages) {
  std::vector<Word> out;
  for (std::uint64_t page = 0; page < pages.size(); ++page) {
    double x = 0;
    for (const char c : pages[page]) out.push_back({std::string(1, c), page, {x, 100, x += 20, 110}});
  }
  return out;
}

TEST(ComparePages, ListsThePagesOneSideLacksAndPairsTheRest) {
  using Pairs = std::vector<std::pair<std::uint64_t, std::uint64_t>>;
  const struct {
    std::vector<std::string> old_pages;
    std::vector<std::string> new_pages;
    std::vector<std::uint64_t> added;
    std::vector<std::uint64_t> removed;
    Pairs pairs;
  } cases[] = {
      {{"a", "b", "c", "d"}, {"a", "b", "c", "d"}, {}, {}, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},       // the same pages
      {{"a", "b", "c", "d"}, {"a", "b", "", "c", "d"}, {2}, {}, {{0, 0}, {1, 1}, {2, 3}, {3, 4}}},  // inserted
      {{"a", "b", "c", "d"}, {"a", "b", "c", "d", ""}, {4}, {}, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},  // at the end
      {{"a", "b", "c", "d"}, {"a", "c", "d"}, {}, {1}, {{0, 0}, {2, 1}, {3, 2}}},                   // deleted
      {{"a", "b", "c"}, {"a", "x", "c"}, {}, {}, {{0, 0}, {1, 1}, {2, 2}}},        // a page changed, none added
      {{"a", "b", "c"}, {"a", "x", "y", "c"}, {2}, {}, {{0, 0}, {1, 1}, {2, 3}}},  // changed, then one more
      {{"", ""}, {"", "", ""}, {2}, {}, {{0, 0}, {1, 1}}},                         // blank pages alike
      {{"a", "b"}, {"b"}, {}, {0}, {{1, 0}}},                                      // the first page deleted
      {{}, {"a"}, {0}, {}, {}},                                                    // from no pages
  };
  for (const auto& c : cases) {
    const PageChanges found =
        compare_pages(pages_of(c.old_pages), c.old_pages.size(), pages_of(c.new_pages), c.new_pages.size());
    EXPECT_EQ(found.added, c.added) << c.old_pages.size() << " -> " << c.new_pages.size();
    EXPECT_EQ(found.removed, c.removed) << c.old_pages.size() << " -> " << c.new_pages.size();
    EXPECT_EQ(found.pairs, c.pairs) << c.old_pages.size() << " -> " << c.new_pages.size();
    // Pages the words match are not changes of words, yet the documents differ.
    if (c.old_pages.size() != c.new_pages.size()) {
      EXPECT_FALSE(compare_words(pages_of(c.old_pages), c.old_pages.size(), pages_of(c.new_pages), c.new_pages.size())
                       .is_empty());
    }
  }
}

TEST(ComparePages, TheReportNamesThem) {
  const std::vector<Word> old_words = pages_of({"a", "b"});
  const std::vector<Word> new_words = pages_of({"a", "", "b", ""});
  EXPECT_EQ(report_text(compare_words(old_words, 2, new_words, 4), "old.pdf", "new.pdf"),
            "Compare Report\n\nOld file: old.pdf\nNew file: new.pdf\n\n"
            "0 changes: 0 replaced, 0 inserted, 0 deleted.\n"
            "Pages added in the new file: 2, 4.\n");
}

}  // namespace
}  // namespace vl::compare
