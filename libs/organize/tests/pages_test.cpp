/*
 * Builds small documents from object text or a page generator, then checks how the page list is
 * read, rewritten, rotated and split. Reading comes first: the page list carries each page's
 * object number and its resolved inherited attributes, and the tree writer takes that same list to
 * lay out a flat tree. Page indices are 0-based throughout, while error text counts from 1. Object
 * numbers in the expected strings are those given in the source text of each test.
 */
#include "organize/pages.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "organize/page_selection.hpp"
#include "test_document.hpp"

namespace vl::organize {
namespace {

using test::entry;
using test::load_objects;
using test::obj;
using test::page_numbers;
using test::serialize;

TEST(PageList, NoPageTreeIsAnErrorAnUnreadableRootAnEmptyList) {
  struct Case {
    const char* what;
    std::function<void(cos::Document&)> edit;
    // Splits the failures in two: with no usable reference to a page tree root there is nothing to
    // walk, while a root that is reached but holds no pages counts as zero pages.
    bool error;  // NoPageTree, else an empty list
  };
  const Case cases[] = {
      {"no /Root", [](cos::Document& d) { d.trailer_mut().remove("Root"); }, true},
      {"/Pages a direct dictionary",
       [](cos::Document& d) {
         // The inline dictionary has a valid, empty /Kids, so the error comes from /Pages not
         // being a reference, not from what the node contains.
         d.set_object(
             1, 0,
             cos::Dictionary::from_iter({{"Pages", cos::Dictionary::from_iter({{"Kids", cos::Object::Array{}}})}}));
       },
       true},
      {"catalog not a dictionary", [](cos::Document& d) { d.set_object(1, 0, cos::Object(5)); }, true},
      {"root not a dictionary", [](cos::Document& d) { d.set_object(2, 0, cos::Object(5)); }, false},
      {"root without /Kids",
       [](cos::Document& d) {
         d.set_object(2, 0, cos::Dictionary::from_iter({{"Type", cos::Object::name("Pages")}}));
       },
       false},
  };
  // Each case edits its own fresh two-page document, since the edits replace objects in place.
  for (const Case& c : cases) {
    cos::Document doc = test::pages_document(2);
    c.edit(doc);
    const auto pages = read_pages(doc);
    const auto count = page_count(doc);
    if (c.error) {
      ASSERT_FALSE(pages.ok()) << c.what;
      EXPECT_TRUE(pages.error().is<Error::NoPageTree>()) << c.what;
      EXPECT_FALSE(count.ok()) << c.what;
      EXPECT_FALSE(page_tree_root(doc).ok()) << c.what;
    } else {
      ASSERT_TRUE(pages.ok()) << c.what;
      EXPECT_TRUE(pages->empty()) << c.what;
      // The fallback 99 makes a failed count differ from the expected 0; a fallback of 0 would
      // hide the failure.
      EXPECT_EQ(count.value_or(99), 0u) << c.what;
    }
  }
}

TEST(PageList, InheritedAttributesComeFromTheNearestNode) {
  // Object 3 overrides the /MediaBox of object 2, so both pages get 20 by 20, while /Resources and
  // /Rotate 90 still come down from the root.
  const cos::Document doc = load_objects(
      obj(1, "<< /Type /Catalog /Pages 2 0 R >>") +
      obj(2, "<< /Type /Pages /Kids [3 0 R] /Rotate 90 /MediaBox [0 0 10 10] /Resources 9 0 R >>") +
      obj(3, "<< /Type /Pages /Kids [4 0 R 5 0 R] /MediaBox [0 0 20 20] >>") +
      obj(4, "<< /Type /Page /CropBox [1 1 5 5] >>") + obj(5, "<< /Type /Page /Rotate 180 >>") + obj(9, "<< >>"));
  const auto pages = read_pages(doc);
  ASSERT_TRUE(pages.ok());
  ASSERT_EQ(pages->size(), 2u);
  // References stay references; the page's own value wins.
  EXPECT_EQ(serialize(cos::Object((*pages)[0].inherited)),
            "<</Resources 9 0 R/MediaBox [0 0 20 20]/CropBox [1 1 5 5]/Rotate 90>>");
  // The second page keeps its own /Rotate 180 and has no /CropBox, because that entry belongs to
  // its sibling and not to an ancestor.
  EXPECT_EQ(serialize(cos::Object((*pages)[1].inherited)), "<</Resources 9 0 R/MediaBox [0 0 20 20]/Rotate 180>>");
}

TEST(PageList, HostileTreesAreWalkedOnce) {
  // A /Kids array that lists an ancestor, a page twice, a direct dictionary
  // and a number: each node taken once, no error.
  const cos::Document doc =
      load_objects(obj(1, "<< /Type /Catalog /Pages 2 0 R >>") +
                   obj(2, "<< /Type /Pages /Kids [3 0 R 3 0 R << /Type /Page >> 7 4 0 R] >>") +
                   obj(3, "<< /Type /Page >>") + obj(4, "<< /Kids [2 0 R 5 0 R 3 0 R] >>") + obj(5, "<< >>"));
  // Object 3 is taken at its first place. Object 4 has no /Type but is entered because of its
  // /Kids, where 2 and 3 were already visited and 5, a dictionary with neither key, counts as a
  // page.
  EXPECT_EQ(page_numbers(doc), (std::vector<std::uint32_t>{3, 5}));
}

TEST(PageList, IndexCheckNamesTheFirstIndexOutOfRange) {
  const std::vector<std::uint64_t> indices{1, 7, 9};
  const auto checked = check_page_indices(indices, 5);
  ASSERT_FALSE(checked.ok());
  EXPECT_EQ(checked.error(), Error::page_out_of_range(7));
  EXPECT_EQ(checked.error().fmt(), "page 8 does not exist");
  // With 5 pages the valid indices are 0 to 4; neither descending order nor a repeated index is an
  // error here.
  const std::vector<std::uint64_t> fine{4, 0, 4};
  EXPECT_TRUE(check_page_indices(fine, 5).ok());
}

TEST(PageTreeWriter, FlattensWithCopiedAttributes) {
  // Pages A (4) and B (5) under an intermediate node with a MediaBox,
  // written as [B, A].
  cos::Document doc =
      load_objects(obj(1, "<< /Type /Catalog /Pages 2 0 R >>") +
                   obj(2, "<< /Type /Pages /Kids [3 0 R] /Count 2 /Rotate 90 /Parent 8 0 R >>") +
                   obj(3, "<< /Type /Pages /Parent 2 0 R /Kids [4 0 R 5 0 R] /Count 2 /MediaBox [0 0 300 400] >>") +
                   obj(4, "<< /Type /Page /Parent 3 0 R >>") + obj(5, "<< /Type /Page /Parent 3 0 R /Rotate 0 >>"));
  // Read before writing: the list holds the attributes inherited through object 3, which is no
  // longer above the pages once the tree is flat.
  auto pages = read_pages(doc);
  ASSERT_TRUE(pages.ok());
  std::swap((*pages)[0], (*pages)[1]);
  ASSERT_TRUE(write_page_tree(doc, *pages).ok());
  // The root loses /Rotate as well as /Parent. The rotation now sits on the pages, so leaving it
  // here would add nothing.
  EXPECT_EQ(test::text_of(doc, 2), "<</Type /Pages/Kids [5 0 R 4 0 R]/Count 2>>");
  EXPECT_EQ(test::text_of(doc, 4), "<</Type /Page/Parent 2 0 R/MediaBox [0 0 300 400]/Rotate 90>>");
  // An explicit /Rotate 0 is a value of its own and must not be replaced by the inherited 90; only
  // the missing /MediaBox is added.
  EXPECT_EQ(test::text_of(doc, 5), "<</Type /Page/Parent 2 0 R/Rotate 0/MediaBox [0 0 300 400]>>");
  // The intermediate node is left as it was, unreachable.
  EXPECT_EQ(entry(doc, 3, "Kids"), "[4 0 R 5 0 R]");
  EXPECT_EQ(page_numbers(doc), (std::vector<std::uint32_t>{5, 4}));
}

TEST(PageRotation, EffectiveRotateReducedInto0To359) {
  struct Case {
    const char* rotate;  // the page's /Rotate entry, or empty for none
    int degrees;
  };
  // Values are reduced modulo 360 into a non-negative result: -90 + 360 = 270 and 450 - 360 = 90.
  // Anything that is not a whole number reads as 0.
  const Case cases[] = {
      {"/Rotate -90", 270},                       // Euclidean remainder
      {"/Rotate 90.0", 90},                       // a whole real
      {"/Rotate 45", 45},                         // not rounded to a multiple of 90
      {"/Rotate 450", 90},  {"/Rotate 90.5", 0},  // not a whole number
      {"/Rotate /R", 0},    {"", 0},
  };
  for (const Case& c : cases) {
    const cos::Document doc =
        load_objects(obj(1, "<< /Type /Catalog /Pages 2 0 R >>") + obj(2, "<< /Type /Pages /Kids [3 0 R] >>") +
                     obj(3, "<< /Type /Page " + std::string(c.rotate) + " >>"));
    // An error becomes -1, which lies outside 0 to 359 and so can't pass for a page without
    // rotation.
    EXPECT_EQ(page_rotation(doc, 0).value_or(-1), c.degrees) << c.rotate;
  }
  const cos::Document doc = test::pages_document(1);
  // The index equal to the page count is the first one out of range.
  EXPECT_EQ(page_rotation(doc, 1).error(), Error::page_out_of_range(1));
}

TEST(PageSelection, ResolvesToCoveringRanges) {
  using R = PageRange;
  struct Case {
    std::uint64_t count;
    PageSelection plan;
    std::vector<PageRange> ranges;
  };
  // Ranges are half open and together cover all pages: 10 pages in steps of 3 leave a last range
  // of one page, 9 to 10. A step of 0 acts as 1, and an empty document gives no range at all,
  // while an empty list of cuts gives one whole range.
  const Case cases[] = {
      {10, PageSelection::Every{3}, {R{0, 3}, R{3, 6}, R{6, 9}, R{9, 10}}},
      {10, PageSelection::At{{7, 3, 3, 0, 12}}, {R{0, 3}, R{3, 7}, R{7, 10}}},  // sorted, repeats and ends dropped
      {10, PageSelection::Every{20}, {R{0, 10}}},
      {10,
       PageSelection::Every{0},
       {R{0, 1}, R{1, 2}, R{2, 3}, R{3, 4}, R{4, 5}, R{5, 6}, R{6, 7}, R{7, 8}, R{8, 9}, R{9, 10}}},
      {0, PageSelection::Every{3}, {}},
      {5, PageSelection::At{{}}, {R{0, 5}}},
  };
  for (const Case& c : cases) EXPECT_EQ(c.plan.resolve(c.count), c.ranges);
}

}  // namespace
}  // namespace vl::organize
