#include "model/page_index.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/read_only_bytes.hpp"
#include "cos/names.hpp"
#include "cos/save_options.hpp"
#include "model/page.hpp"
#include "test_document.hpp"

namespace vl::model {
namespace {

using test::load_objects;
using test::obj;

const std::string kCatalog = obj(1, "<< /Type /Catalog /Pages 2 0 R >>");

std::vector<std::uint32_t> numbers_of(const std::vector<Page>& pages) {
  std::vector<std::uint32_t> numbers;
  for (const Page& page : pages) numbers.push_back(page.id.number);
  return numbers;
}

// The pages found one by one from the last to the first, as a viewer asked
// for page N before page 1 finds them, then counted.
std::vector<Page> backwards(const cos::Document& doc, PageIndex& index, std::size_t expected) {
  std::vector<Page> pages(expected);
  for (std::size_t i = expected; i-- > 0;) {
    std::optional<Page> page = index.page(doc, i);
    if (!page) {
      ADD_FAILURE() << "page " << i << " not found";
      return {};
    }
    pages[i] = std::move(*page);
  }
  EXPECT_FALSE(index.page(doc, expected)) << "a page past the last";
  EXPECT_EQ(index.count(doc), expected);
  return pages;
}

// Every kind of tree the full walk repairs: pages found on demand, last
// first, are the full walk's pages with the same dictionaries, and the
// walk ends with the same warnings.
TEST(PageIndex, OnDemandPagesAreTheFullWalksPages) {
  struct Case {
    const char* what;
    std::string objects;
  };
  const Case cases[] = {
      {"two levels, /Count right", kCatalog + obj(2, "<< /Type /Pages /Kids [3 0 R 6 0 R] /Count 3 >>") +
                                       obj(3, "<< /Type /Pages /Kids [4 0 R 5 0 R] /Count 2 >>") +
                                       obj(4, "<< /Type /Page >>") + obj(5, "<< /Type /Page >>") +
                                       obj(6, "<< /Type /Page >>")},
      {"/Count says more than there are", kCatalog + obj(2, "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 9 >>") +
                                              obj(3, "<< /Type /Pages /Kids [5 0 R] /Count 7 >>") +
                                              obj(4, "<< /Type /Page >>") + obj(5, "<< /Type /Page >>")},
      {"/Count says fewer than there are", kCatalog + obj(2, "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 1 >>") +
                                               obj(3, "<< /Type /Pages /Kids [5 0 R 6 0 R 7 0 R] /Count 0 >>") +
                                               obj(4, "<< /Type /Page >>") + obj(5, "<< /Type /Page >>") +
                                               obj(6, "<< /Type /Page >>") + obj(7, "<< /Type /Page >>")},
      {"a loop back to the root, met after two pages",
       kCatalog + obj(2, "<< /Type /Pages /Kids [3 0 R 4 0 R 6 0 R] /Count 3 >>") + obj(3, "<< /Type /Page >>") +
           obj(4, "<< /Type /Page >>") + obj(5, "<< /Type /Page >>") +
           obj(6, "<< /Type /Pages /Kids [5 0 R 2 0 R 6 0 R] /Count 1 >>")},
      {"a page listed twice and a branch listing itself",
       kCatalog + obj(2, "<< /Type /Pages /Kids [3 0 R 3 0 R 4 0 R] >>") + obj(3, "<< /Type /Page >>") +
           obj(4, "<< /Type /Pages /Kids [4 0 R 5 0 R 3 0 R] >>") + obj(5, "<< /Type /Page >>")},
      {"untyped nodes: a branch by its /Kids, a page without", kCatalog + obj(2, "<< /Kids [3 0 R 4 0 R] >>") +
                                                                   obj(3, "<< /Kids [5 0 R] >>") + obj(4, "<< >>") +
                                                                   obj(5, "<< /MediaBox [0 0 5 5] >>")},
      {"pages written as the quick reading declines them",
       kCatalog + obj(2, "<< /Type /Pages /Kids [3 0 R 4 0 R 5 0 R 6 0 R 7 0 R] >>") +
           obj(3, "<< /Type /Page /Length 3 >>\nstream\nabc\nendstream") +            // a stream
           obj(4, "<< /Type /Page /A [[[[[[[[[[[[[[[[[[[[1]]]]]]]]]]]]]]]]]]] >>") +  // nested deep
           obj(5, "<< /Type /Page /Junk ) >>") +                                      // garbage where a value belongs
           obj(6, "<< /Ty#70e /Pag#65 /T (a \\) b (c)) /H <41 42> >>") + obj(7, "<< /Type /Page /Kids >>")},
      {"attributes inherited, some by reference", kCatalog +
                                                      obj(2,
                                                          "<< /Type /Pages /Kids [3 0 R 4 0 R] /Rotate 90 "
                                                          "/MediaBox 8 0 R /Resources 9 0 R >>") +
                                                      obj(3, "<< /Type /Page /Rotate 0 /UserUnit 2 >>") +
                                                      obj(4, "<< /Type /Page /CropBox [0 0 5 5] /Rotate >>") +
                                                      obj(8, "[0 0 595 842]") + obj(9, "<< /Font << >> >>")},
      {"three levels, every /Count and /Parent right",
       kCatalog + obj(2, "<< /Type /Pages /Kids [3 0 R 6 0 R] /Count 5 /Rotate 90 >>") +
           obj(3, "<< /Type /Pages /Parent 2 0 R /Kids [4 0 R 5 0 R] /Count 2 >>") +
           obj(4, "<< /Type /Page /Parent 3 0 R >>") + obj(5, "<< /Type /Page /Parent 3 0 R >>") +
           obj(6, "<< /Type /Pages /Parent 2 0 R /Kids [7 0 R 10 0 R] /Count 3 /Rotate 180 >>") +
           obj(7, "<< /Type /Pages /Parent 6 0 R /Kids [8 0 R 9 0 R] /Count 2 /MediaBox [0 0 9 9] >>") +
           obj(8, "<< /Type /Page /Parent 7 0 R >>") + obj(9, "<< /Type /Page /Parent 7 0 R /Rotate 0 >>") +
           obj(10, "<< /Type /Page /Parent 6 0 R >>")},
      {"a /Count on the path one too many",
       kCatalog + obj(2, "<< /Type /Pages /Kids [3 0 R 5 0 R] /Count 4 >>") +
           obj(3, "<< /Type /Pages /Parent 2 0 R /Kids [4 0 R 6 0 R] /Count 2 >>") +
           obj(4, "<< /Type /Page /Parent 3 0 R >>") + obj(5, "<< /Type /Page /Parent 2 0 R >>") +
           obj(6, "<< /Type /Page /Parent 3 0 R >>")},
      {"a branch passed over counting fewer pages than its kids",
       kCatalog + obj(2, "<< /Type /Pages /Kids [3 0 R 6 0 R] /Count 2 >>") +
           obj(3, "<< /Type /Pages /Parent 2 0 R /Kids [4 0 R 5 0 R] /Count 1 >>") +
           obj(4, "<< /Type /Page /Parent 3 0 R >>") + obj(5, "<< /Type /Page /Parent 3 0 R >>") +
           obj(6, "<< /Type /Page /Parent 2 0 R >>")},
      {"a negative /Count and a /Count that is not a number",
       kCatalog + obj(2, "<< /Type /Pages /Kids [3 0 R 5 0 R 6 0 R] /Count 1 >>") +
           obj(3, "<< /Type /Pages /Parent 2 0 R /Kids [4 0 R] /Count -1 >>") +
           obj(4, "<< /Type /Page /Parent 3 0 R >>") + obj(5, "<< /Type /Page /Parent 2 0 R >>") +
           obj(6, "<< /Type /Pages /Parent 2 0 R /Kids [7 0 R] /Count (1) >>") +
           obj(7, "<< /Type /Page /Parent 6 0 R >>")},
      {"a loop through a branch whose counts agree",
       kCatalog + obj(2, "<< /Type /Pages /Kids [5 0 R 3 0 R] /Count 3 >>") +
           obj(3, "<< /Type /Pages /Parent 2 0 R /Kids [4 0 R 3 0 R] /Count 2 >>") +
           obj(4, "<< /Type /Page /Parent 3 0 R >>") + obj(5, "<< /Type /Page /Parent 2 0 R >>")},
      {"a page in two branches, its /Parent naming the first",
       kCatalog + obj(2, "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 3 >>") +
           obj(3, "<< /Type /Pages /Parent 2 0 R /Kids [5 0 R] /Count 1 >>") +
           obj(4, "<< /Type /Pages /Parent 2 0 R /Kids [5 0 R 6 0 R] /Count 2 >>") +
           obj(5, "<< /Type /Page /Parent 3 0 R >>") + obj(6, "<< /Type /Page /Parent 4 0 R >>")},
      {"missing /Kids, a kid that is not a reference, a kid that is gone",
       kCatalog + obj(2, "<< /Type /Pages /Kids [3 0 R 4 0 R 5 0 R 9 0 R] /Count 3 >>") +
           obj(3, "<< /Type /Pages /Parent 2 0 R /Count 0 >>") +
           obj(4, "<< /Type /Pages /Parent 2 0 R /Kids [6 0 R (x) 7 0 R] /Count 2 >>") +
           obj(5, "<< /Type /Page /Parent 2 0 R >>") + obj(6, "<< /Type /Page /Parent 4 0 R >>") +
           obj(7, "<< /Type /Page /Parent 4 0 R >>")},
      {"a kid without /Parent", kCatalog + obj(2, "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 >>") +
                                    obj(3, "<< /Type /Page /Parent 2 0 R >>") + obj(4, "<< /Type /Page >>")},
      {"a later /Type wins, and a /Kids without value still makes a branch",
       kCatalog + obj(2, "<< /Type /Pages /Kids [3 0 R 4 0 R] >>") +
           obj(3, "<< /Type /Pages /Kids [5 0 R] /Type /Page >>") + obj(4, "<< /Kids >>") +
           obj(5, "<< /Type /Page >>")},
  };
  // Walked as far as each page, and looked for by /Count first wherever it
  // may be.
  for (const std::size_t distance : {PageIndex::kCountLookupDistance, std::size_t{0}}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (distance == 0 ? ", by /Count" : ", walked"));
      const cos::Document doc = load_objects(c.objects);
      const PageTree full = page_tree(doc);
      PageIndex index(distance);
      const std::vector<Page> lazy = backwards(doc, index, full.pages.size());
      EXPECT_EQ(numbers_of(lazy), numbers_of(full.pages));
      for (std::size_t i = 0; i < lazy.size() && i < full.pages.size(); ++i) {
        EXPECT_EQ(lazy[i].dictionary, full.pages[i].dictionary) << "page " << i;
      }
      EXPECT_EQ(index.warnings(doc), full.warnings);
      // Each page alone, by a fresh index, and one past the last.
      for (std::size_t i = 0; i <= full.pages.size(); ++i) {
        const std::optional<cos::ObjectId> id = PageIndex(distance).page_id(doc, i);
        EXPECT_EQ(id, i < full.pages.size() ? std::optional(full.pages[i].id) : std::nullopt) << "page " << i;
      }
      // A few entries of each page, read without building it where the
      // quick reading allows, are the full page's.
      static constexpr std::string_view kKeys[] = {"MediaBox", "CropBox", "Rotate", "UserUnit", "Type"};
      PageIndex few_index(distance);
      for (std::size_t i = 0; i < full.pages.size(); ++i) {
        const std::optional<Page> few = few_index.page_entries(doc, i, kKeys);
        ASSERT_TRUE(few) << "page " << i;
        EXPECT_EQ(few->id, full.pages[i].id) << "page " << i;
        for (const std::string_view key : kKeys) {
          const cos::Object* got = few->dictionary.get(key);
          const cos::Object* want = full.pages[i].dictionary.get(key);
          EXPECT_EQ(got ? std::optional(*got) : std::nullopt, want ? std::optional(*want) : std::nullopt)
              << "page " << i << ", " << key;
        }
      }
    }
  }
}

// Far past the walk, a branch passed over is taken at its /Count, which
// agrees with its parent's: its missing page is not noticed, and the page
// after it is found where the counts put it. Walked, the tree has one page
// fewer.
TEST(PageIndex, FarPagesTrustTheCountsOfBranchesPassedOver) {
  const cos::Document doc =
      load_objects(kCatalog + obj(2, "<< /Type /Pages /Kids [3 0 R 5 0 R] /Count 3 >>") +
                   obj(3, "<< /Type /Pages /Parent 2 0 R /Kids [4 0 R] /Count 2 >>") +
                   obj(4, "<< /Type /Page /Parent 3 0 R >>") + obj(5, "<< /Type /Page /Parent 2 0 R >>"));
  EXPECT_EQ(PageIndex(0).page_id(doc, 2), (cos::ObjectId{5, 0}));
  EXPECT_FALSE(PageIndex().page_id(doc, 2));
  EXPECT_EQ(PageIndex().page_id(doc, 1), (cos::ObjectId{5, 0}));
  PageIndex index(0);
  EXPECT_EQ(index.count(doc), 2u);
  EXPECT_EQ(index.page_id(doc, 1), (cos::ObjectId{5, 0}));  // walked already
}

// A page found on demand, with no page before it built, still gets every
// attribute its ancestors pass down, the nearest winning.
TEST(PageIndex, LazilyFoundPageInheritsFromEveryAncestor) {
  const cos::Document doc =
      load_objects(kCatalog +
                   obj(2,
                       "<< /Type /Pages /Kids [3 0 R 4 0 R] /Rotate 90 /MediaBox [0 0 595 842] /Resources 9 0 R "
                       "/CropBox [0 0 10 10] >>") +
                   obj(3, "<< /Type /Page >>") + obj(4, "<< /Type /Pages /Kids [5 0 R 6 0 R] /CropBox [1 1 20 20] >>") +
                   obj(5, "<< /Type /Page >>") + obj(6, "<< /Type /Page /MediaBox [0 0 300 300] /Rotate 0 >>") +
                   obj(9, "<< /Font << >> >>"));
  PageIndex index;
  const std::optional<Page> last = index.page(doc, 2);
  ASSERT_TRUE(last);
  EXPECT_EQ(last->id, (cos::ObjectId{6, 0}));
  const cos::Dictionary& d = last->dictionary;
  EXPECT_EQ(d.get("MediaBox")->as_array()->at(2), cos::Object(300));  // its own
  EXPECT_EQ(d.get("Rotate")->as_i64(), 0);                            // its own, though 0
  EXPECT_EQ(d.get("CropBox")->as_array()->at(0), cos::Object(1));     // the nearest ancestor's
  EXPECT_EQ(d.get("Resources")->as_reference(), (cos::ObjectId{9, 0}));
  const std::optional<Page> first = index.page(doc, 0);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->dictionary.get("CropBox")->as_array()->at(0), cos::Object(0));
  EXPECT_EQ(first->dictionary.get("Rotate")->as_i64(), 90);
}

// The count is what the walk finds; /Count decides nothing.
TEST(PageIndex, CountIsThePagesFoundNotTheStoredCount) {
  struct Case {
    const char* count;
    std::size_t pages;
  };
  const Case cases[] = {{"1", 3}, {"3", 3}, {"100", 3}, {"-4", 3}, {"(x)", 3}};
  for (const Case& c : cases) {
    const cos::Document doc = load_objects(
        kCatalog + obj(2, std::string("<< /Type /Pages /Kids [3 0 R 4 0 R 5 0 R] /Count ") + c.count + " >>") +
        obj(3, "<< /Type /Page >>") + obj(4, "<< /Type /Page >>") + obj(5, "<< /Type /Page >>"));
    PageIndex index;
    EXPECT_EQ(index.page_id(doc, 2), (cos::ObjectId{5, 0})) << c.count;
    EXPECT_FALSE(index.page_id(doc, 3)) << c.count;
    EXPECT_EQ(index.count(doc), c.pages) << c.count;
  }
}

// The /Annots entries the walk takes on its way are each page's own, as a
// full reading of the tree gives them: not a branch's above it (the key is
// not inherited), whether written in the page, by reference or broken,
// and also for pages the quick reading declines; none for a page that is a
// stream. The list is the same however far the pages were looked for
// before.
TEST(PageIndex, AnnotationsAreEachPagesOwnEntry) {
  struct Case {
    const char* what;
    std::string objects;
    std::vector<std::size_t> annotated;  // pages listed, in order
  };
  const Case cases[] = {
      {"in the page, by reference, none, and on the branch only",
       kCatalog + obj(2, "<< /Type /Pages /Kids [3 0 R 4 0 R 5 0 R 6 0 R] /Count 5 /Annots [20 0 R] >>") +
           obj(3, "<< /Type /Page /Parent 2 0 R /Annots [20 0 R 21 0 R] >>") +
           obj(4, "<< /Type /Page /Parent 2 0 R /Annots 9 0 R >>") + obj(5, "<< /Type /Page /Parent 2 0 R >>") +
           obj(6, "<< /Type /Pages /Parent 2 0 R /Kids [7 0 R 8 0 R] /Count 2 /Annots [21 0 R] >>") +
           obj(7, "<< /Type /Page /Parent 6 0 R >>") + obj(8, "<< /Type /Page /Parent 6 0 R /Annots [] >>") +
           obj(9, "[20 0 R]") + obj(20, "<< /Subtype /Text /Rect [0 0 1 1] >>") +
           obj(21, "<< /Subtype /Link /Rect [0 0 1 1] >>"),
       {0, 1, 4}},
      {"broken entries: a number, a reference to nothing, a name",
       kCatalog + obj(2, "<< /Type /Pages /Kids [3 0 R 4 0 R 5 0 R] /Count 3 >>") +
           obj(3, "<< /Type /Page /Parent 2 0 R /Annots 7 >>") +
           obj(4, "<< /Type /Page /Parent 2 0 R /Annots 99 0 R >>") +
           obj(5, "<< /Type /Page /Parent 2 0 R /Annots /None >>"),
       {0, 1, 2}},
      {"a page nested past the quick reading, one with escaped keys, and a page that is a stream",
       kCatalog + obj(2, "<< /Type /Pages /Kids [3 0 R 4 0 R 5 0 R 6 0 R] >>") +
           obj(3, "<< /Type /Page /Annots [7 0 R] /Length 3 >>\nstream\nabc\nendstream") +
           obj(4, "<< /Type /Page /Annots [7 0 R] /A [[[[[[[[[[[[[[[[[1]]]]]]]]]]]]]]]]] >>") +
           obj(5, "<< /Ty#70e /Pag#65 /Annots [7 0 R] /T (a \\) b (c)) >>") + obj(6, "<< /Type /Page >>") +
           obj(7, "<< /Subtype /Text /Rect [0 0 1 1] >>"),
       {1, 2}},
  };
  for (const std::size_t distance : {PageIndex::kCountLookupDistance, std::size_t{0}}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (distance == 0 ? ", by /Count first" : ", walked"));
      const cos::Document doc = load_objects(c.objects);
      const PageTree full = page_tree(doc);
      PageIndex index(distance);
      // The last page first, then the first, then all.
      ASSERT_TRUE(index.page_id(doc, full.pages.size() - 1));
      ASSERT_TRUE(index.page_id(doc, 0));
      const std::vector<PageAnnotations>& walked = index.annotations(doc);
      std::vector<std::size_t> pages;
      for (const PageAnnotations& entry : walked) {
        pages.push_back(entry.page);
        ASSERT_LT(entry.page, full.pages.size());
        const cos::Object* want = full.pages[entry.page].dictionary.get(cos::names::kAnnots);
        ASSERT_TRUE(want) << "page " << entry.page;
        EXPECT_EQ(entry.annots, *want) << "page " << entry.page;
      }
      EXPECT_EQ(pages, c.annotated);
      EXPECT_EQ(&index.annotations(doc), &walked);
    }
  }
}

// A tree that says it holds thousands of pages has the rest of its walk
// shared among threads: the pages, what they inherit, their /Annots and the
// warnings are the one walk's, also where a share meets a node that
// another share, the share itself or the walk before the sharing took.
TEST(PageIndex, AWalkSharedAmongThreadsIsTheOneWalk) {
  constexpr int kBranches = 40;
  constexpr int kPerBranch = 75;
  constexpr int kAnnotation = 9000;
  struct Case {
    const char* what;
    bool flat = false;         // the pages straight under the root
    bool first_apart = false;  // the root: the first branch, then a branch of the others
    int extra_in = -1;         // a branch listing one more kid
    std::string extra_kid;
  };
  const auto branch_id = [](int b) { return 3 + b; };
  const auto page_id = [](int b, int p) { return 3 + kBranches + 1 + b * kPerBranch + p; };
  const auto ref = [](int number) { return std::to_string(number) + " 0 R "; };
  const Case cases[] = {
      {"branches under the root", false, false, -1, ""},
      {"pages under the root", true, false, -1, ""},
      {"a page in two branches", false, false, 30, ref(page_id(2, 0))},
      {"a loop back to the root", false, false, 20, ref(2)},
      {"a branch listing itself", false, false, 5, ref(branch_id(5))},
      {"a branch listing one the walk took before it was shared", false, true, 25, ref(branch_id(0))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string objects = kCatalog + obj(kAnnotation, "<< /Subtype /Text /Rect [0 0 1 1] >>");
    std::string root_kids;
    const int apart = branch_id(kBranches);  // holds every branch but the first
    std::string apart_kids;
    for (int b = 0; b < kBranches; ++b) {
      std::string kids;
      for (int p = 0; p < kPerBranch; ++p) {
        kids += ref(page_id(b, p));
        const std::string parent = ref(c.flat ? 2 : branch_id(b));
        const std::string annots = p % 7 == 0 ? "/Annots [" + ref(kAnnotation) + "]" : "";
        objects += obj(page_id(b, p), "<< /Type /Page /Parent " + parent + annots + " >>");
      }
      if (b == c.extra_in) kids += c.extra_kid;
      if (c.flat) {
        root_kids += kids;
        continue;
      }
      const std::string rotate = b % 2 ? "/Rotate 90" : "";
      objects += obj(branch_id(b), "<< /Type /Pages /Parent 2 0 R /Kids [" + kids + "] /Count " +
                                       std::to_string(kPerBranch) + rotate + " >>");
      (c.first_apart && b > 0 ? apart_kids : root_kids) += ref(branch_id(b));
    }
    if (c.first_apart) {
      objects += obj(apart, "<< /Type /Pages /Kids [" + apart_kids + "] /MediaBox [0 0 9 9] >>");
      root_kids += ref(apart);
    }
    objects += obj(2, "<< /Type /Pages /Kids [" + root_kids + "] /Count 5000 >>");
    const cos::Document plain = load_objects(objects);
    // Also with the nodes in object streams, which the threads share.
    const auto saved = plain.save(cos::SaveOptions::defaults());
    ASSERT_TRUE(saved.ok());
    const cos::Document packed =
        testkit::load_or_fail<cos::Document>(std::make_shared<const base::ReadOnlyBytes>(saved->bytes));
    for (const cos::Document* doc : {&plain, &packed}) {
      SCOPED_TRACE(doc == &plain ? "plain" : "in object streams");
      const PageTree full = page_tree(*doc);
      ASSERT_GE(full.pages.size(), std::size_t{kBranches * kPerBranch});

      PageIndex index;
      ASSERT_EQ(index.count(*doc), full.pages.size());
      EXPECT_EQ(index.warnings(*doc), full.warnings);
      std::vector<std::size_t> annotated;
      for (const PageAnnotations& entry : index.annotations(*doc)) annotated.push_back(entry.page);
      std::vector<std::size_t> want_annotated;
      for (std::size_t i = 0; i < full.pages.size(); ++i) {
        const std::optional<Page> page = index.page(*doc, i);
        ASSERT_TRUE(page) << "page " << i;
        EXPECT_EQ(page->id, full.pages[i].id) << "page " << i;
        EXPECT_EQ(page->dictionary, full.pages[i].dictionary) << "page " << i;
        if (full.pages[i].dictionary.contains_key(cos::names::kAnnots)) want_annotated.push_back(i);
      }
      EXPECT_EQ(annotated, want_annotated);
    }
  }
}

}  // namespace
}  // namespace vl::model
