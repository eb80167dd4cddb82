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

TEST(ComparePages, ListsThePagesOneSideLacks) {
  const struct {
    std::vector<std::string> old_pages;
    std::vector<std::string> new_pages;
    std::vector<std::uint64_t> added;
    std::vector<std::uint64_t> removed;
  } cases[] = {
      {{"a", "b", "c", "d"}, {"a", "b", "c", "d"}, {}, {}},       // the same pages
      {{"a", "b", "c", "d"}, {"a", "b", "", "c", "d"}, {2}, {}},  // a blank page inserted
      {{"a", "b", "c", "d"}, {"a", "b", "c", "d", ""}, {4}, {}},  // a blank page at the end
      {{"a", "b", "c", "d"}, {"a", "c", "d"}, {}, {1}},           // a page deleted
      {{"a", "b", "c"}, {"a", "x", "c"}, {}, {}},                 // a page changed, none added
      {{"a", "b", "c"}, {"a", "x", "y", "c"}, {2}, {}},           // changed, then one more
      {{"", ""}, {"", "", ""}, {2}, {}},                          // blank pages alike
      {{"a", "b"}, {"b"}, {}, {0}},                               // the first page deleted
      {{}, {"a"}, {0}, {}},                                       // from no pages
  };
  for (const auto& c : cases) {
    const PageChanges found =
        compare_pages(pages_of(c.old_pages), c.old_pages.size(), pages_of(c.new_pages), c.new_pages.size());
    EXPECT_EQ(found.added, c.added) << c.old_pages.size() << " -> " << c.new_pages.size();
    EXPECT_EQ(found.removed, c.removed) << c.old_pages.size() << " -> " << c.new_pages.size();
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
