/*
 * Checks which objects the page tree walk takes for pages, in what order, and what each page's
 * dictionary holds afterwards. Most tests write a small tree as object text, with object 1 as the
 * catalog and object 2 as the root of the tree, load it, and compare the object numbers of the
 * pages found with a hand-worked list. Trees that cannot be loaded from text are built by editing
 * a document in memory. The later tests look into the returned dictionaries, where values from the
 * branches above have been merged in.
 */
#include "model/page.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "test_document.hpp"
#include "testkit/pdf_template.hpp"

namespace vl::model {
namespace {

using test::load_objects;
using test::obj;

// Keeps the order of the walk and drops the generation, so a comparison checks both which pages
// were found and their sequence.
std::vector<std::uint32_t> page_numbers(const cos::Document& document) {
  std::vector<std::uint32_t> numbers;
  for (const Page& page : pages(document)) numbers.push_back(page.id.number);
  return numbers;
}

// The keys come in the dictionary's own iteration order, unsorted, so comparing the result also
// pins where inherited keys are placed.
std::vector<std::string> keys_of(const cos::Dictionary& dict) {
  std::vector<std::string> keys;
  for (const auto& [key, value] : dict) keys.emplace_back(key.begin(), key.end());
  return keys;
}

// Every document that starts with this must define object 2, the root of its page tree.
const std::string kCatalog = obj(1, "<< /Type /Catalog /Pages 2 0 R >>");

TEST(Pages, NoPageTreeGivesNoPages) {
  // Files without a catalog do not load, so these are edited in memory.
  struct Case {
    const char* what;
    // Applied to a tree that is known to give one page, and breaks a single link of it.
    std::function<void(cos::Document&)> edit;
  };
  const cos::Dictionary page = cos::Dictionary::from_iter({{"Type", cos::Object::name("Page")}});
  const Case cases[] = {
      {"no /Root", [](cos::Document& d) { d.trailer_mut().remove("Root"); }},
      {"/Root not a reference", [](cos::Document& d) { d.trailer_mut().set("Root", cos::Object::name("Catalog")); }},
      {"catalog not a dictionary", [](cos::Document& d) { d.set_object(1, 0, cos::Object(cos::Object::Array{})); }},
      {"/Pages a direct dictionary",
       [&](cos::Document& d) {
         // This tree would lead to page 3 if it were an object of its own; being written inside
         // the catalog is all that is wrong with it.
         const cos::Dictionary tree = cos::Dictionary::from_iter(
             {{"Type", cos::Object::name("Pages")}, {"Kids", cos::Object::Array{cos::ObjectId{3, 0}}}});
         d.set_object(1, 0, cos::Dictionary::from_iter({{"Pages", tree}}));
       }},
      {"/Pages names a missing object",
       [](cos::Document& d) {
         // Object 7 is never set in this document.
         d.set_object(1, 0, cos::Dictionary::from_iter({{"Pages", cos::ObjectId{7, 0}}}));
       }},
  };
  for (const Case& c : cases) {
    // Each case edits its document, so each starts from a new one: the trailer leads to catalog 1,
    // that to root 2, and that to page 3.
    cos::Document doc = cos::Document::new_document();
    doc.set_object(3, 0, page);
    doc.trailer_mut().set("Root", cos::ObjectId{1, 0});
    doc.set_object(1, 0, cos::Dictionary::from_iter({{"Pages", cos::ObjectId{2, 0}}}));
    doc.set_object(2, 0, cos::Dictionary::from_iter({{"Kids", cos::Object::Array{cos::ObjectId{3, 0}}}}));
    // Without this check, a mistake in the setup would also give no pages and every case below
    // would pass for the wrong reason.
    ASSERT_EQ(page_numbers(doc), (std::vector<std::uint32_t>{3})) << "unedited";
    c.edit(doc);
    EXPECT_TRUE(pages(doc).empty()) << c.what;
  }
}

TEST(Pages, BranchOrLeafByTypeAndKids) {
  // Node 3 is the root's only kid; node 4 a page below it when 3 is a branch.
  struct Case {
    const char* node;
    std::vector<std::uint32_t> expected;
  };
  const Case cases[] = {
      {"<< >>", {3}},                                               // neither /Type nor /Kids: a page
      {"<< /Type /Page /Kids [4 0 R] >>", {3}},                     // /Kids with /Type /Page: a page
      {"<< /Kids [4 0 R] >>", {4}},                                 // /Kids without /Type: a branch
      {"<< /Type /Other /Kids [4 0 R] >>", {4}},                    // any other /Type: a branch
      {"<< /Type /Pages >>", {}},                                   // a branch without kids
      {"<< /Type /Pages /Kids 5 0 R >>", {4}},                      // /Kids by reference
      {"<< /Type /Pages /Kids 6 0 R >>", {}},                       // /Kids not an array
      {"<< /Type /Pages /Kids [<< /Type /Page >> 4 0 R] >>", {4}},  // direct kid skipped
      {"<< /Type /Pages /Kids [9 0 R 4 0 R] >>", {4}},              // missing kid skipped
      {"<< /Type /Pages /Kids [7 0 R] >>", {}},                     // a kid that is a number
  };
  for (const Case& c : cases) {
    // Objects 5, 6 and 7 are there for the nodes to refer to: an array holding page 4, and two
    // plain numbers. Object 9 is left undefined to serve as the missing kid.
    const cos::Document doc =
        load_objects(kCatalog + obj(2, "<< /Type /Pages /Kids [3 0 R] >>") + obj(3, c.node) +
                     obj(4, "<< /Type /Page >>") + obj(5, "[4 0 R]") + obj(6, "42") + obj(7, "12"));
    EXPECT_EQ(page_numbers(doc), c.expected) << c.node;
  }
}

// The root is judged more strictly than the nodes below it: an empty dictionary counts as a page
// when it is a kid, but gives no pages when it is the root.
TEST(Pages, RootIsAPageOnlyWhenTypedSo) {
  struct Case {
    const char* root;
    std::vector<std::uint32_t> expected;
  };
  const Case cases[] = {
      {"<< >>", {}},                                     // empty: no pages (it was counted as one)
      {"<< /MediaBox [0 0 10 10] >>", {}},               // untyped without /Kids: no pages
      {"<< /Type /Page /MediaBox [0 0 10 10] >>", {2}},  // a lone page as the root: kept
  };
  for (const Case& c : cases) {
    const cos::Document doc = load_objects(kCatalog + obj(2, c.root));
    EXPECT_EQ(page_numbers(doc), c.expected) << c.root;
  }
}

TEST(Pages, DepthFirstInKidsOrder) {
  const cos::Document doc = load_objects(
      kCatalog + obj(2, "<< /Type /Pages /Kids [3 0 R 6 0 R 7 0 R] >>") +
      obj(3, "<< /Type /Pages /Kids [4 0 R 5 0 R] >>") + obj(4, "<< /Type /Page >>") + obj(5, "<< /Type /Page >>") +
      obj(6, "<< /Type /Page >>") + obj(7, "<< /Type /Pages /Kids [8 0 R] >>") + obj(8, "<< /Type /Page >>"));
  // Branch 3 is finished before its sibling 6 is taken; a walk level by level would give 6, 4, 5,
  // 8.
  EXPECT_EQ(page_numbers(doc), (std::vector<std::uint32_t>{4, 5, 6, 8}));
}

TEST(Pages, RepeatedAndCyclicKidsAreVisitedOnce) {
  const cos::Document doc = load_objects(
      kCatalog + obj(2, "<< /Type /Pages /Kids [3 0 R 3 0 R 4 0 R 2 0 R] >>") + obj(3, "<< /Type /Page >>") +
      obj(4, "<< /Type /Pages /Kids [2 0 R 5 0 R 3 0 R] >>") + obj(5, "<< /Type /Page >>"));
  // Page 3 is taken and its repeat passed over; branch 4 then adds only 5, since 2 and 3 were
  // already taken, and the root's last entry leads back to the root itself.
  EXPECT_EQ(page_numbers(doc), (std::vector<std::uint32_t>{3, 5}));
}

// A /Kids entry pointing back up to an ancestor: the pages before and after
// it are all there, and the walk says once what it passed over.
TEST(Pages, LoopBackToAnAncestorKeepsThePagesAndWarnsOnce) {
  const cos::Document doc =
      load_objects(kCatalog + obj(2, "<< /Type /Pages /Kids [3 0 R 4 0 R 6 0 R] /Count 3 >>") +
                   obj(3, "<< /Type /Page >>") + obj(4, "<< /Type /Page >>") + obj(5, "<< /Type /Page >>") +
                   obj(6, "<< /Type /Pages /Kids [5 0 R 2 0 R 6 0 R] /Count 1 >>"));
  const PageTree tree = page_tree(doc);
  std::vector<std::uint32_t> numbers;
  for (const Page& page : tree.pages) numbers.push_back(page.id.number);
  EXPECT_EQ(numbers, (std::vector<std::uint32_t>{3, 4, 5}));
  // The array of object 6 leads back twice, to 2 and then to 6, yet one warning is expected and it
  // names 6. The whole list is compared, so the wording and the choice of object are both fixed
  // here.
  EXPECT_EQ(tree.warnings,
            std::vector<std::string>{
                "object 6 0 is reached again in the page tree (a loop or a repeated /Kids entry) and read once"});

  // A tree without repeats must give no warning at all.
  const PageTree plain =
      page_tree(load_objects(kCatalog + obj(2, "<< /Type /Pages /Kids [3 0 R] >>") + obj(3, "<< /Type /Page >>")));
  EXPECT_EQ(plain.pages.size(), 1u);
  EXPECT_TRUE(plain.warnings.empty());
}

TEST(Pages, KidsArraySharedByManyBranches) {
  // Every branch lists every branch and the page: each node is reached many
  // times, but taken once.
  constexpr int kBranches = 300;
  // Lists branches 10 to 309 and then page 3; the root and all branches refer to this one array.
  std::string kids = "[";
  for (int i = 0; i < kBranches; ++i) kids += std::to_string(10 + i) + " 0 R ";
  kids += "3 0 R]";
  std::string objects =
      kCatalog + obj(2, "<< /Type /Pages /Kids 4 0 R >>") + obj(3, "<< /Type /Page >>") + obj(4, kids);
  for (int i = 0; i < kBranches; ++i) objects += obj(10 + i, "<< /Type /Pages /Kids 4 0 R >>");
  // With 301 nodes sharing 301 entries there are about 90,000 entries to look at. Following a node
  // again each time it is listed would multiply the paths beyond finishing.
  EXPECT_EQ(page_numbers(load_objects(objects)), (std::vector<std::uint32_t>{3}));
}

TEST(Pages, DeepTreeNeedsNoRecursion) {
  // A walk that calls itself for each level would need 20,000 nested calls here and could exhaust
  // the stack.
  constexpr int kDepth = 20000;
  std::string objects = kCatalog;
  for (int i = 0; i < kDepth; ++i) {
    // Each branch has the next object as its only kid: 2 leads to 3, and so on until 20001 leads
    // to the page, 20002.
    objects += obj(2 + i, "<< /Type /Pages /Kids [" + std::to_string(3 + i) + " 0 R] >>");
  }
  objects += obj(2 + kDepth, "<< /Type /Page >>");
  EXPECT_EQ(page_numbers(load_objects(objects)), (std::vector<std::uint32_t>{static_cast<std::uint32_t>(2 + kDepth)}));
}

TEST(Pages, InheritedAttributesAreAppendedInOrder) {
  const cos::Document doc =
      load_objects(kCatalog +
                   obj(2,
                       "<< /Type /Pages /Kids [3 0 R] /Rotate 90 /MediaBox [0 0 595 842] "
                       "/Resources 9 0 R /CropBox [0 0 10 10] >>") +
                   obj(3, "<< /Type /Pages /Kids [4 0 R] /CropBox [1 1 20 20] >>") +
                   obj(4, "<< /Type /Page /MediaBox [0 0 300 300] /Contents 8 0 R >>") + obj(9, "<< /Font << >> >>"));
  const std::vector<Page> list = pages(doc);
  // Stops the test here on a wrong count, since the first element is read next.
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].id, (cos::ObjectId{4, 0}));
  const cos::Dictionary& d = list[0].dictionary;
  // The page's own keys stay first, in their written order. The inherited ones follow in an order
  // that is not the root's, which writes /Rotate first and /CropBox last.
  EXPECT_EQ(keys_of(d), (std::vector<std::string>{"Type", "MediaBox", "Contents", "Resources", "CropBox", "Rotate"}));
  // The page's own box wins; the nearest ancestor's crop box; references
  // stay references.
  EXPECT_EQ(d.get("MediaBox")->as_array()->at(2), cos::Object(300));
  EXPECT_EQ(d.get("CropBox")->as_array()->at(0), cos::Object(1));
  EXPECT_EQ(d.get("Resources")->as_reference(), (cos::ObjectId{9, 0}));
  EXPECT_EQ(d.get("Rotate")->as_i64(), 90);
}

TEST(Pages, OtherKeysAreNotInherited) {
  const cos::Document doc = load_objects(kCatalog + obj(2, "<< /Type /Pages /Kids [3 0 R] /UserUnit 2 /Annots [] >>") +
                                         obj(3, "<< /Type /Page >>"));
  const std::vector<Page> list = pages(doc);
  ASSERT_EQ(list.size(), 1u);
  // Neither /UserUnit nor /Annots may come down from the branch, so the page keeps only the key it
  // was written with.
  EXPECT_EQ(keys_of(list[0].dictionary), (std::vector<std::string>{"Type"}));
}

TEST(Pages, StreamPageObjectGivesItsDictionary) {
  const cos::Document doc = load_objects(kCatalog + obj(2, "<< /Type /Pages /Kids [3 0 R] /Rotate 180 >>") +
                                         obj(3, "<< /Type /Page /Length 3 >>\nstream\nabc\nendstream"));
  const std::vector<Page> list = pages(doc);
  ASSERT_EQ(list.size(), 1u);
  // The value stands only on the root, so finding it shows that a page written as a stream
  // inherits like any other.
  EXPECT_EQ(list[0].dictionary.get("Rotate")->as_i64(), 180);
}

}  // namespace
}  // namespace vl::model
