#include "print/range.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vl::print {
namespace {

using Pages = std::vector<std::uint64_t>;

struct Case {
  std::uint64_t count;
  std::optional<std::string> text;
  std::vector<std::string> labels;
  Subset subset;
  bool reverse;
  Pages pages;        // when it succeeds
  std::string error;  // else its message
};

TEST(PageRanges, ParsesTheTextsUsersType) {
  const std::vector<std::string> none;
  const std::vector<std::string> roman = {"i", "ii", "1", "2"};
  const std::vector<std::string> hyphened = {"A-1", "A-2", "A-3"};
  const Case cases[] = {
      // No text and blank text: every page.
      {10, std::nullopt, none, Subset::All, false, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, ""},
      {10, "   ", none, Subset::All, false, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, ""},
      // A single page, a range, a descending range, open ranges, a hyphen alone.
      {10, "3", none, Subset::All, false, {2}, ""},
      {10, "2-4", none, Subset::All, false, {1, 2, 3}, ""},
      {10, "4-2", none, Subset::All, false, {3, 2, 1}, ""},
      {10, "8-", none, Subset::All, false, {7, 8, 9}, ""},
      {10, "-2", none, Subset::All, false, {0, 1}, ""},
      {10, " - ", none, Subset::All, false, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, ""},
      // Repeats stay; both separators mix; empty items are skipped; a plus sign.
      {10, "1, 1", none, Subset::All, false, {0, 0}, ""},
      {10, "1;3,5", none, Subset::All, false, {0, 2, 4}, ""},
      {10, "1,,3;", none, Subset::All, false, {0, 2}, ""},
      {10, "+3", none, Subset::All, false, {2}, ""},
      {10, " 9 - 10 ", none, Subset::All, false, {8, 9}, ""},
      // Numbers outside 1..count, with an en dash in the message.
      {10, "0", none, Subset::All, false, {}, "page 0 is out of range (1\u201310)"},
      {10, "11", none, Subset::All, false, {}, "page 11 is out of range (1\u201310)"},
      {10, "3-12", none, Subset::All, false, {}, "page 12 is out of range (1\u201310)"},
      {10,
       "99999999999999999999",
       none,
       Subset::All,
       false,
       {},
       "\"99999999999999999999\" is not a page number or label"},
      // Tokens that are no number: quoted, with escapes.
      {10, "x", none, Subset::All, false, {}, "\"x\" is not a page number or label"},
      {10, "1-3-5", none, Subset::All, false, {}, "\"3-5\" is not a page number or label"},
      {10, "-3", none, Subset::All, false, {0, 1, 2}, ""},
      {10, "a\"b\\c\td\x01", none, Subset::All, false, {}, "\"a\\\"b\\\\c\\td\\u{1}\" is not a page number or label"},
      // Only separators select nothing.
      {10, ",,,", none, Subset::All, false, {}, "there are no pages to print"},
      {10, " ; ", none, Subset::All, false, {}, "there are no pages to print"},
      // Labels win over numbers, also inside ranges; a label with a hyphen is one page.
      {4, "1", roman, Subset::All, false, {2}, ""},
      {4, "ii-2", roman, Subset::All, false, {1, 2, 3}, ""},
      {3, "A-2", hyphened, Subset::All, false, {1}, ""},
      // Odd and even positions of the list, then the reversal.
      {10, "1-6", none, Subset::Odd, false, {0, 2, 4}, ""},
      {10, "1-6", none, Subset::Even, false, {1, 3, 5}, ""},
      {10, "2-4", none, Subset::Odd, false, {1, 3}, ""},
      {10, "1-3", none, Subset::All, true, {2, 1, 0}, ""},
      {10, "1", none, Subset::Even, false, {}, "there are no pages to print"},
      // A document without pages: nothing to choose, and page 1 is out of range.
      {0, "", none, Subset::All, false, {}, "there are no pages to print"},
      {0, "-", none, Subset::All, false, {}, "there are no pages to print"},
      {0, "1", none, Subset::All, false, {}, "page 1 is out of range (1\u20130)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.value_or("(none)"));
    const auto got = range::parse_page_ranges(c.count, c.text, c.labels, c.subset, c.reverse);
    if (c.error.empty()) {
      ASSERT_TRUE(got.ok()) << got.error().fmt();
      EXPECT_EQ(*got, c.pages);
    } else {
      ASSERT_FALSE(got.ok());
      EXPECT_EQ(got.error().fmt(), c.error);
    }
  }
}

TEST(PageRanges, RefusesSelectionsPastTheBound) {
  // Every page of a long document, asked for over and over.
  std::string text;
  for (int i = 0; i < 200; ++i) text += "-,";
  const auto got = range::parse_page_ranges(100'000, text, {}, Subset::All, false);
  ASSERT_FALSE(got.ok());
  EXPECT_EQ(got.error().fmt(), "the page range selects more than 10000000 pages");
}

TEST(PageRanges, ChecksExplicitIndices) {
  const Pages picked = {4, 1, 2};
  // Kept in the order given, thinned and reversed like a parsed range.
  EXPECT_EQ(*range::select_pages(5, picked, Subset::All, false), picked);
  EXPECT_EQ(*range::select_pages(5, picked, Subset::Odd, true), (Pages{2, 4}));
  // The first index past the end is named as a page number from 1.
  const Pages past = {1, 5, 9};
  EXPECT_EQ(range::select_pages(5, past, Subset::All, false).error().fmt(), "page 6 is out of range (1\u20135)");
  EXPECT_EQ(range::select_pages(5, {}, Subset::All, false).error().fmt(), "there are no pages to print");
}

}  // namespace
}  // namespace vl::print
