/*
 * Pins how page labels are formatted, written to a document, read back and edited over a run of
 * pages, down to exact limits and error texts. The formatting tests need no document, while the
 * others build small ones and inspect the tree under the catalog's /PageLabels. A label range is
 * given as prefix, start page, first number and style, with pages counted from 0. Refusals are
 * compared by message after a shared prefix is cut off, and refused edits must also leave the
 * document unchanged.
 */
#include "organize/labels.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "labels/label_widths.hpp"
#include "test_document.hpp"
#include "testkit/hex.hpp"

namespace vl::organize::labels {
namespace {

using test::entry;
using test::load_objects;
using test::obj;
using S = LabelStyle;

constexpr const char* kPrefix = "Page labels could not be processed: ";

// Searching backwards from position 0 can match only at the very start, so this is a starts-with
// check. It records a failure without stopping, and the cut after it assumes a text at least as
// long as the prefix; substr throws on a shorter one.
std::string message(const Error& error) {
  const std::string text = error.fmt();
  EXPECT_EQ(text.rfind(kPrefix, 0), 0u) << text;
  return text.substr(std::string(kPrefix).size());
}

TEST(LabelNumbers, NumberTextOfEachStyle) {
  struct Case {
    LabelStyle style;
    std::uint32_t number;
    std::string text;
  };
  // Letters run through the alphabet and gain one more copy per round: 53 is two full rounds of 26
  // plus 1, hence the first letter three times. 26624 is 1024 times 26, so it is the last number
  // whose letters still fit in 1024 bytes.
  const Case cases[] = {
      {S::UpperAlpha, 28, "BB"},  // letters repeat: no AB
      {S::LowerAlpha, 27, "aa"},
      {S::LowerAlpha, 26, "z"},
      {S::LowerAlpha, 53, "aaa"},
      {S::LowerAlpha, 0, "a"},        // 0 taken as 1
      {S::LowerRoman, 4000, "mmmm"},  // every thousand one m
      {S::UpperRoman, 1999, "MCMXCIX"},
      {S::LowerRoman, 0, ""},
      {S::Decimal, 7, "7"},
      {S::None, 7, ""},
      {S::LowerAlpha, 26624, std::string(1024, 'z')},  // the longest label
      {S::LowerAlpha, 26625, "26625"},                 // 1025 letters: digits instead
      {S::UpperRoman, 4294967295u, "4294967295"},      // millions of m
  };
  for (const Case& c : cases) EXPECT_EQ(number_text(c.style, c.number), c.text) << c.number;
  // The same number that number_text turns into digits is an error here, because format_number
  // takes its limit as an argument and refuses instead of falling back. The message names 1024
  // even when the limit passed is 4.
  EXPECT_EQ(message(format_number(S::LowerAlpha, 26625, 1024).error()), "a label exceeds 1024 UTF-8 bytes");
  EXPECT_EQ(message(format_number(S::Decimal, 12345, 4).error()), "a label exceeds 1024 UTF-8 bytes");
  EXPECT_EQ(format_number(S::Decimal, 1234, 4).value_or(""), "1234");
}

TEST(LabelNumbers, PagesOfARange) {
  // Page 12 is two pages after the start at 10, so it shows first number 1 plus 2, which is 3.
  const LabelRange appendix{"A-", 10, 1, S::Decimal};
  EXPECT_EQ(label_of_page(appendix, 12).value_or(""), "A-3");
  EXPECT_EQ(message(label_of_page(appendix, 9).error()), "a page number is too large");
  // The distance from the start page is 2^32 here, one more than 32 bits hold. It is refused
  // rather than wrapped to 0, which would repeat the label of page 10.
  EXPECT_EQ(message(label_of_page(appendix, 10 + (std::uint64_t{1} << 32)).error()), "a page number is too large");
  EXPECT_EQ(message(label_of_page({"", 0, 4294967295u, S::Decimal}, 1).error()), "a page number overflows");
  EXPECT_EQ(number_of_page({"", 0, 4294967295u, S::None}, 99).value_or(0), 4294967295u);  // unnumbered
  // The prefix alone may fill the limit. With a decimal style on the next line the single digit
  // makes 1025 bytes and the label is refused.
  EXPECT_EQ(label_of_page({std::string(1024, 'p'), 0, 1, S::None}, 5).value_or(""), std::string(1024, 'p'));
  EXPECT_EQ(message(label_of_page({std::string(1024, 'p'), 0, 1, S::Decimal}, 0).error()),
            "a label exceeds 1024 UTF-8 bytes");
  EXPECT_EQ(message(label_of_page({std::string(1025, 'p'), 0, 1, S::None}, 0).error()),
            "a prefix exceeds 1024 UTF-8 bytes");
}

TEST(LabelNumbers, WidestRomanNumeralWithoutWalkingEveryNumber) {
  struct Case {
    std::uint32_t first, last;
    std::uint64_t width;
  };
  // The widest numeral need not belong to the largest number, as 888 takes 12 letters. Up to
  // 4294967295 the last block reaches only 295, whose widest remainder is 288 with 10 letters. One
  // thousand lower there is one m less but all 12 letters, so 4294966 + 12 equals 4294967 + 11.
  const Case cases[] = {
      {1, 10, 4},                      // viii
      {1, 4000, 15},                   // 3888: mmmdccclxxxviii
      {3999, 4000, 9},                 // mmmcmxcix, mmmm
      {1, 4294967295u, 4294967 + 11},  // 4294966888 ends in 888 in the block before last's
  };
  for (const Case& c : cases) {
    std::uint64_t walked = 0;
    // Short ranges are also measured number by number, which checks the expected width itself. The
    // last case would take over four billion steps, so it rests on the calculation alone.
    if (c.last <= 5000) {
      for (std::uint64_t n = c.first; n <= c.last; ++n) walked = std::max(walked, detail::roman_length(n));
      EXPECT_EQ(walked, c.width) << c.last;
    }
    EXPECT_EQ(detail::max_width(S::LowerRoman, c.first, c.last), c.width) << c.last;
  }
  EXPECT_EQ(detail::max_width(S::Decimal, 1, 100), 3u);
  EXPECT_EQ(detail::max_width(S::UpperAlpha, 1, 27), 2u);
  EXPECT_EQ(detail::max_width(S::None, 1, 4294967295u), 0u);
}

TEST(WritePageLabels, OneNodeWithDefaultsLeftOut) {
  cos::Document doc = test::pages_document(10);
  // Given out of order on purpose: the tree must come out sorted by start page, and reading it
  // back yields that sorted order too. A first number of 1, an empty prefix and the style None are
  // each left out of the written dictionary.
  const std::vector<LabelRange> ranges{{"", 4, 5, S::Decimal}, {"", 0, 1, S::LowerRoman}, {"\xC3\xA9", 8, 2, S::None}};
  ASSERT_TRUE(write_page_labels(doc, ranges).ok());
  const std::string tree = entry(doc, 1, "PageLabels");
  // An absent entry reads as "-", on which stoul would throw, so this must stop the test first.
  // For a reference, stoul takes the leading object number and ignores the rest.
  ASSERT_NE(tree, "-");
  const std::uint32_t number = static_cast<std::uint32_t>(std::stoul(tree));
  EXPECT_EQ(test::text_of(doc, number), "<</Nums [0 <</S /r>> 4 <</S /D/St 5>> 8 <</P <FEFF00E9>/St 2>>]>>");
  const auto read = read_page_labels(doc);
  ASSERT_TRUE(read.ok());
  EXPECT_EQ(*read, (std::vector<LabelRange>{ranges[1], ranges[0], ranges[2]}));

  // An empty list takes the entry out of the catalog instead of writing an empty tree.
  ASSERT_TRUE(write_page_labels(doc, {}).ok());
  EXPECT_EQ(entry(doc, 1, "PageLabels"), "-");
  EXPECT_EQ(entry(doc, 1, "Pages"), "2 0 R");  // other entries kept
}

TEST(WritePageLabels, RefusedListsLeaveTheDocumentAlone) {
  struct Case {
    std::vector<LabelRange> ranges;
    const char* message;
  };
  // The 200000 ranges in the last case all share one start page, yet the count is what gets
  // reported, so it is checked before uniqueness. In the overflow case page 5 still shows
  // 4294967295 and page 6 is the first without a number.
  const Case cases[] = {
      {{{"", 3, 1, S::Decimal}, {"", 3, 2, S::LowerRoman}}, "range start pages must be unique"},
      {{{"", 0, 0, S::Decimal}}, "range starts and first numbers must be valid positive PDF integers"},
      {{{"", 9223372036854775808ULL, 1, S::Decimal}},
       "range starts and first numbers must be valid positive PDF integers"},
      {{{std::string(1025, 'x'), 0, 1, S::None}}, "a prefix exceeds 1024 UTF-8 bytes"},
      {{{std::string(1024, 'x'), 0, 1, S::Decimal}}, "a label exceeds 1024 UTF-8 bytes"},
      {{{"", 0, 4294967290u, S::Decimal}}, "a page number overflows"},  // runs past 2^32-1 by page 9
      {{{std::string(1022, 'x'), 0, 95, S::Decimal}}, "a label exceeds 1024 UTF-8 bytes"},  // 104 needs 3 digits
      {std::vector<LabelRange>(200000, LabelRange{}), "the number tree has too many entries"},
  };
  for (const Case& c : cases) {
    cos::Document doc = test::pages_document(10);
    const auto written = write_page_labels(doc, c.ranges);
    ASSERT_FALSE(written.ok()) << c.message;
    EXPECT_EQ(message(written.error()), c.message);
    EXPECT_FALSE(doc.has_changes()) << c.message;
  }
  // Unnumbered ranges and ranges beyond the last page are not measured.
  cos::Document doc = test::pages_document(10);
  EXPECT_TRUE(write_page_labels(doc, {{"", 0, 4294967290u, S::None}, {"", 50, 1, S::Decimal}}).ok());
  EXPECT_TRUE(write_page_labels(doc, std::vector<LabelRange>(1, LabelRange{})).ok());
}

// A hexadecimal UTF-16BE string with its mark: `count` times one unit.
std::string utf16_hex(int count, const std::string& unit) {
  // The mark adds two bytes to the two of each unit, so 1024 units make 2050 raw bytes, exactly
  // the raw limit, and 1025 make 2052.
  std::string hex = "<FEFF";
  for (int i = 0; i < count; ++i) hex += unit;
  return hex + ">";
}

// A document of three pages whose catalog's /PageLabels is `tree`.
cos::Document labelled(const std::string& tree, const std::string& objects = "") {
  return load_objects(test::pages_objects(3, "/PageLabels " + tree) + objects);
}

TEST(ReadPageLabels, LenientWithJunkStrictWithLimits) {
  struct Case {
    const char* what;
    std::string tree;
    std::string objects;
    std::vector<LabelRange> ranges;
  };
  // Damaged entries are dropped or read as defaults without failing the whole read. In the second
  // case -1 and 2.5 are no page indices, 3.0 is taken as 3, /St 0 becomes 1 and the trailing 7 has
  // no partner.
  const Case cases[] = {
      {"later duplicate start wins",
       "<< /Nums [2 << /S /A >> 0 << /S /D >> 2 << /S /r >>] >>",
       "",
       {{"", 0, 1, S::Decimal}, {"", 2, 1, S::LowerRoman}}},
      {"odd element ignored, bad keys skipped, 3.0 counts",
       "<< /Nums [-1 << /S /A >> 2.5 << /S /A >> 3.0 << /S /a /St 0 >> 7] >>",
       "",
       {{"", 3, 1, S::LowerAlpha}}},
      {"unknown style reads as none, negative first as 1",
       "<< /Nums [0 << /S /Dx /St -7 /P (p) >>] >>",
       "",
       {{"p", 0, 1, S::None}}},
      {"first numbers past 2^31-1 read as 1, a whole real and a reference count",
       "<< /Nums [0 << /St 4294967296 >> 1 << /S /D /St 2147483648 >> 2 << /St 2147483647.0 >> 3 << /St 10 0 R >>] >>",
       obj(10, "9"),
       {{"", 0, 1, S::None}, {"", 1, 1, S::Decimal}, {"", 2, 2147483647u, S::None}, {"", 3, 9, S::None}}},
      {"a name prefix reads, untrimmed",
       "<< /Nums [0 << /P /A-#20 >> 1 << /P ( B ) >>] >>",
       "",
       {{"A- ", 0, 1, S::None}, {" B ", 1, 1, S::None}}},
      {"a reference to nothing reads as null",
       "<< /Kids [77 0 R << /Nums [0 78 0 R 1 << /P 79 0 R /S /r >>] >>] >>",
       "",
       {{"", 1, 1, S::LowerRoman}}},
      {"kids, references and chains followed",
       "10 0 R",
       obj(10, "<< /Kids [11 0 R << /Nums 13 0 R >>] >>") + obj(11, "<< /Nums [0 12 0 R] >>") +
           obj(12, "<< /S /R /P 14 0 R >>") + obj(13, "[5 << /S /D >>]") + obj(14, "15 0 R") + obj(15, "(A-)"),
       {{"A-", 0, 1, S::UpperRoman}, {"", 5, 1, S::Decimal}}},
      {"junk nodes passed over", "<< /Kids [(x) 10 0 R] /Nums 5 >>", obj(10, "<< /Nums [0 (label)] >>"), {}},
      {"a chain of 33 nodes reads", "10 0 R", "", {{"", 32, 1, S::Decimal}}},
      {"a prefix of 2050 raw bytes reads",
       "<< /Nums [0 << /P " + utf16_hex(1024, "0041") + " >>] >>",
       "",
       {{std::string(1024, 'A'), 0, 1, S::None}}},
  };
  for (const Case& c : cases) {
    std::string objects = c.objects;
    // The objects of this case are built here and found by its description, so the two texts must
    // change together. Objects 10 to 41 each hold the next as their kid, and object 42, at depth
    // 32, holds the label.
    if (std::string(c.what) == "a chain of 33 nodes reads") {
      for (int depth = 0; depth < 33; ++depth) {
        objects += obj(10 + depth, depth < 32 ? "<< /Kids [" + std::to_string(11 + depth) + " 0 R] >>"
                                              : "<< /Nums [32 << /S /D >>] >>");
      }
    }
    const auto read = read_page_labels(labelled(c.tree, objects));
    ASSERT_TRUE(read.ok()) << c.what << ": " << read.error().fmt();
    EXPECT_EQ(*read, c.ranges) << c.what;
  }
}

TEST(ReadPageLabels, EveryLimitHasItsMessage) {
  std::string deep;  // 34 nodes: depths 0 to 33
  for (int depth = 0; depth < 34; ++depth) {
    deep += obj(10 + depth, depth < 33 ? "<< /Kids [" + std::to_string(11 + depth) + " 0 R] >>" : "<< >>");
  }
  std::string chain;  // from 51 0 R, 33 references before the label
  // Objects 50 to 82 each consist of a reference to the next, ending at the dictionary in 83.
  // Starting at 52 saves one step against 51, which puts the two cases on either side of the limit
  // of 32.
  for (int i = 0; i < 33; ++i) chain += obj(50 + i, std::to_string(51 + i) + " 0 R");
  chain += obj(83, "<< /S /D >>");
  // The node costs 1 and each pair 1: 199,999 pairs spend the whole budget.
  const auto nums = [](int pairs) {
    // The value 7 is not a label dictionary, so these pairs yield no ranges, but they still count
    // against the budget.
    std::string tree = "<< /Nums [";
    for (int i = 0; i < pairs; ++i) tree += std::to_string(i) + " 7 ";
    return tree + "] >>";
  };
  struct Case {
    std::string tree;
    std::string objects;
    const char* message;
  };
  // The second case has no cycle: the same kid listed twice is refused as well, with the same
  // message. In the 00E9 case the raw string is exactly 2050 bytes and passes, but each unit takes
  // two bytes in UTF-8, giving 2048 against a limit of 1024.
  const Case cases[] = {
      {"10 0 R", obj(10, "<< /Kids [10 0 R] >>"), "a number tree reference is cyclic or too deeply nested"},
      {"<< /Kids [10 0 R 10 0 R] >>", obj(10, "<< >>"), "a number tree reference is cyclic or too deeply nested"},
      {"10 0 R", deep, "a number tree reference is cyclic or too deeply nested"},
      {"<< /Nums [0 10 0 R] >>", obj(10, "10 0 R"), "a number tree reference is cyclic or too deeply nested"},
      {"<< /Nums [0 51 0 R] >>", chain, "a number tree reference is cyclic or too deeply nested"},
      {"<< /Nums [0 52 0 R] >>", chain, ""},  // 32 references: fine
      {nums(200000), "", "the number tree has too many entries"},
      {nums(199999), "", ""},
      {"<< /Nums [0 << /P " + utf16_hex(1025, "0041") + " >>] >>", "", "a raw prefix exceeds 2050 bytes"},
      {"<< /Nums [0 << /P " + utf16_hex(1024, "00E9") + " >>] >>", "", "a decoded prefix exceeds 1024 UTF-8 bytes"},
      {"<< /Nums [0 << /S /D /St 4294967296 >>] >>", "", ""},  // read as 1
  };
  for (const Case& c : cases) {
    const auto read = read_page_labels(labelled(c.tree, c.objects));
    // An empty message marks a tree just inside a limit, which must read without error.
    if (!*c.message) {
      EXPECT_TRUE(read.ok()) << read.error().fmt();
      continue;
    }
    ASSERT_FALSE(read.ok()) << c.message;
    EXPECT_EQ(message(read.error()), c.message);
  }
}

std::vector<std::string> labels_of(const cos::Document& document) {
  std::vector<std::string> out;
  auto ranges = read_page_labels(document);
  if (!ranges.ok()) return {ranges.error().fmt()};
  std::vector<LabelRange> list = *ranges;
  // Pages before the first stored range show plain numbers, so a default range is put in front
  // unless one starts at page 0. This has to come before pointers into the list are taken, as
  // inserting may move its elements.
  if (list.empty() || list.front().start != 0) list.insert(list.begin(), LabelRange::default_range());
  const std::uint64_t count = page_count(document).value_or(0);
  for (std::uint64_t page = 0; page < count; ++page) {
    const LabelRange* in = &list.front();
    // The last range starting at or before the page wins, which relies on the reader returning
    // ranges sorted by start.
    for (const LabelRange& r : list) {
      if (r.start <= page) in = &r;
    }
    out.push_back(label_of_page(*in, page).value_or("?"));
  }
  return out;
}

// The steps build on one document, each expecting the labels left by the one before. Relabelling a
// run also adds a range after it where needed, so later pages keep what they showed: after pages 0
// to 3 turn roman, page 4 gets /St 5.
TEST(SetPageLabels, LabelsARunAndKeepsTheRest) {
  cos::Document doc = test::pages_document(10);
  ASSERT_TRUE(set_page_labels(doc, 0, 3, S::LowerRoman, "", 1).ok());
  EXPECT_EQ(labels_of(doc), (std::vector<std::string>{"i", "ii", "iii", "iv", "5", "6", "7", "8", "9", "10"}));
  const std::uint32_t tree = static_cast<std::uint32_t>(std::stoul(entry(doc, 1, "PageLabels")));
  EXPECT_EQ(test::text_of(doc, tree), "<</Nums [0 <</S /r>> 4 <</S /D/St 5>>]>>");

  ASSERT_TRUE(set_page_labels(doc, 4, 9, S::UpperAlpha, "App-", 1).ok());
  EXPECT_EQ(labels_of(doc),
            (std::vector<std::string>{"i", "ii", "iii", "iv", "App-A", "App-B", "App-C", "App-D", "App-E", "App-F"}));
  // This run cuts through both earlier ones. Pages 0 and 1 stay roman, and page 6 must still read
  // App-C, so the App- range has to resume at its third letter.
  ASSERT_TRUE(set_page_labels(doc, 2, 5, S::Decimal, "", 0).ok());  // 0 stored as 1
  EXPECT_EQ(labels_of(doc),
            (std::vector<std::string>{"i", "ii", "1", "2", "3", "4", "App-C", "App-D", "App-E", "App-F"}));

  ASSERT_TRUE(set_page_labels(doc, 0, 9, S::Decimal, "", 1).ok());  // only the default left: removed
  EXPECT_EQ(entry(doc, 1, "PageLabels"), "-");

  cos::Document plain = test::pages_document(10);
  // Page 5 already shows 6 by default, so the request changes no label and nothing is written.
  ASSERT_TRUE(set_page_labels(plain, 5, 9, S::Decimal, "", 6).ok());  // runs on from the default
  EXPECT_FALSE(plain.has_changes());
}

TEST(SetPageLabels, RefusalsAndTheirOrder) {
  cos::Document doc = test::pages_document(10);
  EXPECT_EQ(set_page_labels(doc, 0, 10, S::Decimal, "", 1).error(), Error::page_out_of_range(10));
  // A run whose end lies before its start is refused too, and the error names the start, although
  // both pages exist.
  EXPECT_EQ(set_page_labels(doc, 5, 3, S::Decimal, "", 1).error(), Error::page_out_of_range(5));
  EXPECT_EQ(message(set_page_labels(doc, 0, 99, S::Decimal, std::string(1025, 'x'), 1).error()),
            "a prefix exceeds 1024 UTF-8 bytes");  // before the pages are counted
  // An unreadable tree refuses the edit instead of being replaced, so the labels already in the
  // file are not discarded.
  cos::Document damaged = labelled("10 0 R", obj(10, "<< /Kids [10 0 R] >>"));
  EXPECT_EQ(message(set_page_labels(damaged, 0, 0, S::Decimal, "", 1).error()),
            "a number tree reference is cyclic or too deeply nested");
  EXPECT_FALSE(doc.has_changes());
  EXPECT_FALSE(damaged.has_changes());
}

TEST(SetPageLabels, PrefixesAsTextStrings) {
  cos::Document doc = test::pages_document(2);
  ASSERT_TRUE(set_page_labels(doc, 0, 0, S::None, "Cover", 1).ok());
  ASSERT_TRUE(set_page_labels(doc, 1, 1, S::Decimal, "\xC3\xA9-", 1).ok());
  const std::uint32_t tree = static_cast<std::uint32_t>(std::stoul(entry(doc, 1, "PageLabels")));
  // /Nums alternates start pages and dictionaries, so two ranges give four elements, with the
  // dictionaries at indices 1 and 3. The ASCII prefix is stored as plain text, the other as
  // UTF-16BE with its mark.
  const auto* nums = doc.object(tree)->as_dict()->get_array("Nums");
  ASSERT_EQ(nums->size(), 4u);
  EXPECT_EQ(test::serialize((*nums)[1]), "<</P (Cover)>>");
  EXPECT_EQ(testkit::to_hex((*nums)[3].as_dict()->get("P")->as_string()->bytes), "feff00e9002d");
  EXPECT_EQ(labels_of(doc), (std::vector<std::string>{"Cover", "\xC3\xA9-1"}));
}

}  // namespace
}  // namespace vl::organize::labels
