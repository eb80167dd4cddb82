// Deleting, moving and rotating pages of corpus files next to qpdf doing
// the same: page count, /Rotate and the rendered pixels of every page.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <functional>
#include <numeric>
#include <set>
#include <string>
#include <vector>

#include "organize/page_edits.hpp"
#include "organize/pages.hpp"
#include "peer_support.hpp"

namespace vl::organize {
namespace {

using Indices = std::vector<std::uint64_t>;

// One edit described up to three times: as a call to this library, as a qpdf command line and as
// the expected page order. The test compares the results, so a change to one member has to be made
// in the others too.
struct EditCase {
  std::string name;
  std::string file;
  std::function<base::Status<Error>(cos::Document&, std::uint64_t pages)> ours;
  // qpdf's arguments, with IN and OUT standing for the files.
  std::function<std::vector<std::string>(std::uint64_t pages)> qpdf;
  // The source page each output page shows; none for a rotation, which
  // keeps the pages but not their pixels.
  std::function<Indices(std::uint64_t pages)> source_pages;
};

// Keeps document order, whatever the order in which the removed pages were listed.
Indices all_but(std::uint64_t pages, const std::set<std::uint64_t>& removed) {
  Indices kept;
  for (std::uint64_t i = 0; i < pages; ++i) {
    if (!removed.contains(i)) kept.push_back(i);
  }
  return kept;
}

// "2,1,4" for the 0-based pages 1, 0, 3.
std::string qpdf_pages(const Indices& pages) {
  std::string list;
  for (const std::uint64_t p : pages) list += (list.empty() ? "" : ",") + std::to_string(p + 1);
  return list;
}

// The first IN is the primary input, the second names the file the pages are taken from, and the
// bare -- closes the page selection before the output name.
std::vector<std::string> select_pages(const Indices& pages) {
  return {"IN", "--pages", "IN", qpdf_pages(pages), "--", "OUT"};
}

const EditCase kCases[] = {
    {"TracemonkeyDelete", "pdfjs__tracemonkey.pdf",
     [](cos::Document& d, std::uint64_t) {
       // Listed out of order on purpose: all three indices refer to the document as it was before
       // the deletion, so removing 0 does not shift 5 or 13.
       return delete_pages(d, Indices{13, 0, 5});
     },
     [](std::uint64_t n) {
       return select_pages(all_but(n, {0, 5, 13}));
     },
     [](std::uint64_t n) {
       return all_but(n, {0, 5, 13});
     }},
    {"TracemonkeyMove", "pdfjs__tracemonkey.pdf",
     [](cos::Document& d, std::uint64_t) {
       // The moved pages keep their document order, 0 before 3, though given as 3, 0. The target
       // counts among the pages that stay: 1, 2, 4 and so on with the block put at position 1
       // gives 1, 0, 3, 2, 4.
       return move_pages(d, Indices{3, 0}, 1);
     },
     [](std::uint64_t) {
       return select_pages({1, 0, 3, 2, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13});
     },
     [](std::uint64_t) { return Indices{1, 0, 3, 2, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}; }},
    {"TracemonkeyRotate", "pdfjs__tracemonkey.pdf",
     [](cos::Document& d, std::uint64_t) {
       // A repeated index turns the page again: page 1 gets -90 twice, -180 in all, which is the
       // 180 asked of qpdf for its page 2. Page 13 is turned once and is page 14 to qpdf.
       return rotate_pages(d, Indices{1, 13, 1}, -90);
     },
     [](std::uint64_t) {
       return std::vector<std::string>{"IN", "OUT", "--rotate=180:2", "--rotate=-90:14"};
     },
     nullptr},
    {"FreecultureDelete", "pdfjs__freeculture.pdf",
     [](cos::Document& d, std::uint64_t n) {
       // Odd 0-based indices are the even page numbers, so what remains is what qpdf selects with
       // 1-z:odd.
       Indices odd;
       for (std::uint64_t i = 1; i < n; i += 2) odd.push_back(i);
       return delete_pages(d, odd);
     },
     [](std::uint64_t) { return std::vector<std::string>{"IN", "--pages", "IN", "1-z:odd", "--", "OUT"}; },
     [](std::uint64_t n) {
       Indices even;
       for (std::uint64_t i = 0; i < n; i += 2) even.push_back(i);
       return even;
     }},
    {"FreecultureMove", "pdfjs__freeculture.pdf",
     [](cos::Document& d, std::uint64_t n) {
       // The subtraction needs at least 10 pages, as the indices are unsigned; the test checks the
       // count before it calls any of these functions.
       Indices last(10);
       std::iota(last.begin(), last.end(), n - 10);
       return move_pages(d, last, 0);
     },
     [](std::uint64_t n) {
       // Page n - 9 counted from 1 is index n - 10. For 14 pages this gives 5-z,1-4: the last ten
       // pages, then the first four.
       return std::vector<std::string>{"IN", "--pages", "IN", std::to_string(n - 9) + "-z,1-" + std::to_string(n - 10),
                                       "--", "OUT"};
     },
     [](std::uint64_t n) {
       // The same order in indices: for 14 pages, 4 to 13 fill the first ten places and 0 to 3 the
       // rest.
       Indices order(n);
       std::iota(order.begin(), order.begin() + 10, n - 10);
       std::iota(order.begin() + 10, order.end(), 0);
       return order;
     }},
    {"FreecultureRotate", "pdfjs__freeculture.pdf",
     [](cos::Document& d, std::uint64_t n) {
       Indices all(n);
       std::iota(all.begin(), all.end(), 0);
       return rotate_pages(d, all, 90);
     },
     [](std::uint64_t) {
       // The plus sign makes the turn relative to the rotation a page already has, and with no
       // page range it applies to the whole file.
       return std::vector<std::string>{"IN", "OUT", "--rotate=+90"};
     },
     nullptr},
};

class PageEditsAgainstQpdf : public ::testing::TestWithParam<EditCase> {};

std::vector<int> rotations(const cos::Document& document) {
  std::vector<int> out;
  const std::uint64_t count = page_count(document).value_or(0);
  // A page whose rotation can't be read stays in the list as -1, so later pages keep their
  // positions.
  for (std::uint64_t i = 0; i < count; ++i) out.push_back(page_rotation(document, i).value_or(-1));
  return out;
}

TEST_P(PageEditsAgainstQpdf, SamePagesRotationsAndPixels) {
  VL_SKIP_WITHOUT_PEERS("qpdf", "pdftoppm");
  const EditCase& c = GetParam();
  const testkit::ScratchDir dir;
  const test::fs::path source = test::corpus_file(c.file);
  cos::Document doc = test::load_file(source);
  const std::uint64_t count = page_count(doc).value_or(0);
  // Also catches a failed count, which reads as 0, and guards the cases that subtract 10 from the
  // count.
  ASSERT_GT(count, 10u);
  const auto edited = c.ours(doc, count);
  ASSERT_TRUE(edited.ok()) << edited.error().fmt();
  ASSERT_TRUE(test::save_to(doc, dir / "ours.pdf"));
  test::expect_qpdf_check(dir / "ours.pdf");

  std::vector<std::string> argv{"qpdf"};
  // Taken by value because the placeholders are replaced in the copy; they match whole arguments,
  // not parts of one.
  for (std::string arg : c.qpdf(count)) {
    if (arg == "IN") arg = source.string();
    if (arg == "OUT") arg = (dir / "qpdf.pdf").string();
    argv.push_back(arg);
  }
  const testkit::ProcessResult qpdf = test::run(argv);
  // qpdf exits with 3 when it succeeded with warnings, and the output is still written.
  ASSERT_TRUE(qpdf.exited_with(0) || qpdf.exited_with(3)) << qpdf.describe() << "\n" << qpdf.err;

  // Both results are read back from disk with the same reader, so the comparison covers what was
  // saved and not the document in memory.
  const cos::Document ours = test::load_file(dir / "ours.pdf");
  const cos::Document theirs = test::load_file(dir / "qpdf.pdf");
  // The fallbacks differ so that two failed counts don't compare equal.
  EXPECT_EQ(page_count(ours).value_or(0), page_count(theirs).value_or(1));
  EXPECT_EQ(rotations(ours), rotations(theirs));

  const std::vector<base::ByteVec> our_pixels = test::render_pages(dir / "ours.pdf", dir, "ours");
  const std::vector<base::ByteVec> qpdf_pixels = test::render_pages(dir / "qpdf.pdf", dir, "qpdf");
  ASSERT_EQ(our_pixels.size(), qpdf_pixels.size());
  // A plain comparison inside EXPECT_TRUE keeps a failure from printing whole pixel buffers.
  for (std::size_t i = 0; i < our_pixels.size(); ++i) EXPECT_TRUE(our_pixels[i] == qpdf_pixels[i]) << "page " << i;
  // Empty for the rotation cases. For the others this second check ties the output to the source,
  // so a mistake shared by both tools would still show.
  if (c.source_pages) {
    const Indices shown = c.source_pages(count);
    const std::vector<base::ByteVec> source_pixels = test::render_pages(source, dir, "source");
    ASSERT_EQ(our_pixels.size(), shown.size());
    for (std::size_t i = 0; i < shown.size(); ++i) {
      EXPECT_TRUE(our_pixels[i] == source_pixels[shown[i]]) << "page " << i << " shows source page " << shown[i];
    }
  }
}

// The case name becomes the last part of the test name, so names must be unique and free of spaces
// and punctuation.
INSTANTIATE_TEST_SUITE_P(Corpus, PageEditsAgainstQpdf, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return info.param.name; });

TEST(DeletePagesReadByQpdf, OnlyTheRemainingPagesFieldsStay) {
  VL_SKIP_WITHOUT_PEERS("qpdf");
  const testkit::ScratchDir dir;
  const test::fs::path source = test::corpus_file("pdfjs__prefilled_f1040.pdf");
  // The return type is deduced as a value, so the array is copied out of the parsed result before
  // that goes away.
  const auto fields = [](const test::fs::path& pdf) {
    const testkit::ProcessResult json = test::run({"qpdf", "--json", "--json-key=acroform", pdf.string()});
    EXPECT_TRUE(json.exited_with(0) || json.exited_with(3)) << json.describe();
    return nlohmann::json::parse(json.out, nullptr, false)["acroform"]["fields"];
  };
  // A multiset, so a full name that occurs more than once has to occur equally often after the
  // deletion.
  std::multiset<std::string> second_page;
  for (const auto& field : fields(source)) {
    if (field["pageposfrom1"] == 2) second_page.insert(field["fullname"].get<std::string>());
  }
  // Without a lower bound, two empty sets would compare equal and the test would prove nothing.
  ASSERT_GT(second_page.size(), 100u);

  cos::Document doc = test::load_file(source);
  ASSERT_TRUE(delete_pages(doc, Indices{0}).ok());
  ASSERT_TRUE(test::save_to(doc, dir / "ours.pdf"));
  test::expect_qpdf_check(dir / "ours.pdf");
  std::multiset<std::string> left;
  for (const auto& field : fields(dir / "ours.pdf")) {
    // With the first page gone the old second page is page 1, and a field still tied to the
    // deleted page would show another position or an extra name.
    EXPECT_EQ(field["pageposfrom1"], 1) << field["fullname"];
    left.insert(field["fullname"].get<std::string>());
  }
  EXPECT_EQ(left, second_page);
}

}  // namespace
}  // namespace vl::organize
