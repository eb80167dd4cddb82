// Page labels of opened documents, within their limits.
#include <gtest/gtest.h>

#include "inspect_test_support.hpp"

namespace vl::render::inspect {
namespace {

using test::obj;

std::vector<std::string> labels_of(const OpenedDocument& doc) {
  std::vector<std::string> labels;
  for (const PageGeometry& page : doc.pages) labels.push_back(page.label);
  return labels;
}

OpenedDocument with_labels(std::string_view tree, int pages, std::string_view extra = "") {
  return test::open(test::document("/PageLabels " + std::string(tree), pages) + std::string(extra));
}

TEST(PageLabels, StylesPrefixesAndStarts) {
  struct Case {
    std::string tree;
    int pages;
    std::vector<std::string> labels;
  };
  const Case cases[] = {
      // Roman, then decimal from the fifth page.
      {"<< /Nums [0 << /S /r >> 4 << /S /D >>] >>", 6, {"i", "ii", "iii", "iv", "1", "2"}},
      // A prefix with a start.
      {"<< /Nums [0 << /P (A-) /S /D /St 5 >> 2 << /S /D >>] >>", 3, {"A-5", "A-6", "1"}},
      // A prefix is the file's text, a name as well as a string, spaces kept.
      {"<< /Nums [0 << /P ( A- ) /S /D >> 1 << /P /B#20 /S /r /St 2.0 >>] >>", 2, {" A- 1", "B ii"}},
      // A prefix alone labels every page of the range with it.
      {"<< /Nums [0 << /P (Cover) >> 1 << >>] >>", 3, {"Cover", "2", "3"}},
      // A style name longer than one byte is ignored.
      {"<< /Nums [0 << /P (p) /S /Roman >>] >>", 2, {"p", "p"}},
      // Upper-case letters double after Z.
      {"<< /Nums [0 << /S /A /St 26 >>] >>", 2, {"Z", "AA"}},
      // Upper-case roman.
      {"<< /Nums [0 << /S /R /St 1999 >>] >>", 1, {"MCMXCIX"}},
      // Ranges come from kids; pages before the first range keep numbers.
      {"<< /Kids [<< /Nums [1 << /S /a >>] >> << /Nums [2 << /S /D /St 10 >>] >>] >>", 3, {"1", "a", "10"}},
      // Labels apply only to pages that exist.
      {"<< /Nums [0 << /S /D /St 7 >> 50 << /S /r >>] >>", 2, {"7", "8"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tree);
    const OpenedDocument doc = with_labels(c.tree, c.pages);
    EXPECT_EQ(labels_of(doc), c.labels);
    EXPECT_TRUE(doc.warnings.empty()) << doc.warnings.front();
  }
}

TEST(PageLabels, LetterStyleAtPageThirtyOne) {
  const OpenedDocument doc = with_labels("<< /Nums [0 << /S /A >>] >>", 31);
  EXPECT_EQ(doc.pages.at(30).label, "EE");
}

TEST(PageLabels, RepeatedStartWarnsAndUsesTheLaterRange) {
  const OpenedDocument doc = with_labels("<< /Nums [3 << /S /r >> 3 << /S /D /St 9 >>] >>", 5);
  EXPECT_EQ(labels_of(doc), (std::vector<std::string>{"1", "2", "3", "9", "10"}));
  EXPECT_EQ(doc.warnings,
            std::vector<std::string>{"Page labels: a range starts on page 4 twice; the later one is used."});
}

TEST(PageLabels, BrokenTreesKeepPhysicalNumbers) {
  struct Case {
    std::string tree;
    std::string extra;
    std::string error;
  };
  // A chain of nodes 20, 21, ...: each holds the next as its only kid, and
  // the node at `levels` - 1 below the root holds the ranges and `last`.
  const auto chain = [](int levels, std::string_view last) {
    std::string objects;
    for (int i = 0; i + 1 < levels; ++i) objects += obj(20 + i, "<< /Kids [" + std::to_string(21 + i) + " 0 R] >>");
    return objects + obj(20 + levels - 1, "<< /Nums [0 << /S /r >>] " + std::string(last) + " >>");
  };
  const Case cases[] = {
      // Kids that hold their parent again.
      {"20 0 R", obj(20, "<< /Kids [20 0 R] >>"), "a number tree reference is cyclic or too deeply nested"},
      // A node 33 levels below the root.
      {"20 0 R", chain(33, "/Kids [<< >>]"), "a number tree reference is cyclic or too deeply nested"},
      // A prefix over 2050 bytes as stored.
      {"<< /Nums [0 << /P (" + std::string(2051, 'x') + ") >>] >>", "", "a raw prefix exceeds 2050 bytes"},
      // A prefix over 1024 bytes once decoded.
      {"<< /Nums [0 << /P (" + std::string(1025, 'x') + ") >>] >>", "", "a decoded prefix exceeds 1024 UTF-8 bytes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    const OpenedDocument doc = with_labels(c.tree, 2, c.extra);
    EXPECT_EQ(labels_of(doc), (std::vector<std::string>{"1", "2"}));
    EXPECT_EQ(doc.warnings,
              std::vector<std::string>{"Page labels were skipped: " + c.error + "; using physical page numbers."});
  }
  // Exactly 33 levels are fine.
  EXPECT_EQ(labels_of(with_labels("20 0 R", 2, chain(33, ""))), (std::vector<std::string>{"i", "ii"}));
}

TEST(PageLabels, WhatIsPassedOverWarnsAndTheRestReads) {
  struct Case {
    std::string tree;
    std::vector<std::string> labels;
    std::string warning;
  };
  const Case cases[] = {
      // References to nothing read as null.
      {"<< /Kids [77 0 R << /Nums [0 78 0 R 1 << /S /r /P 79 0 R >>] >>] >>",
       {"1", "i"},
       "a number tree reference names a missing object; it is read as null"},
      // First numbers outside 1..2^31-1 are read as 1.
      {"<< /Nums [0 << /S /D /St 0 >>] >>",
       {"1", "2"},
       "the range from page 1 starts at 0, outside 1 to 2147483647; it starts at 1"},
      {"<< /Nums [1 << /S /D /St 9223372036854775807 >>] >>",
       {"1", "1"},
       "the range from page 2 starts at 9223372036854775807, outside 1 to 2147483647; it starts at 1"},
      {"<< /Nums [0 << /S /D /St 2147483648.0 >>] >>",
       {"1", "2"},
       "the range from page 1 starts at 2147483648, outside 1 to 2147483647; it starts at 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tree);
    const OpenedDocument doc = with_labels(c.tree, 2);
    EXPECT_EQ(labels_of(doc), c.labels);
    EXPECT_EQ(doc.warnings, std::vector<std::string>{"Page labels: " + c.warning + "."});
  }
  // The largest first number still reads.
  EXPECT_EQ(labels_of(with_labels("<< /Nums [0 << /S /D /St 2147483647 >>] >>", 2)),
            (std::vector<std::string>{"2147483647", "2147483648"}));
}

TEST(PageLabels, OversizedNumeralsWarnOncePerRange) {
  // 1000 prefix bytes leave 24 for the numeral: 38888 needs 38 m's.
  const std::string prefix(1000, 'p');
  const OpenedDocument doc =
      with_labels("<< /Nums [0 << /P (" + prefix + ") /S /D >> 1 << /P (" + prefix + ") /S /r /St 38888 >>] >>", 3);
  EXPECT_EQ(doc.pages[0].label, prefix + "1");
  EXPECT_EQ(doc.pages[1].label, "2");
  EXPECT_EQ(doc.pages[2].label, "3");
  EXPECT_EQ(doc.warnings,
            std::vector<std::string>{"Page labels: labels from page 2 exceed 1024 UTF-8 bytes; those pages show their "
                                     "physical page numbers."});
}

}  // namespace
}  // namespace vl::render::inspect
