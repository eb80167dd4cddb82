// Jumps to removed pages, through deleting pages: the repair runs inside
// every deletion.
#include "organize/destinations.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "organize/outline.hpp"
#include "organize/page_edits.hpp"
#include "test_document.hpp"

namespace vl::organize {
namespace {

using test::entry;
using test::load_objects;
using test::obj;
using Indices = std::vector<std::uint64_t>;

// Pages 3 (kept) and 4 (deleted); page 3 lists the annotations 10 and 11,
// the outline root is 20 with the bookmark 21, named destinations come from
// the catalog entries given.
cos::Document repair_document(const std::string& catalog_extra, const std::string& objects) {
  // The objects passed in must define 10, 11, 12 and 21, which are named here but not written.
  // Annotation 12 is listed by the deleted page alone.
  return load_objects(obj(1, "<< /Type /Catalog /Pages 2 0 R /Outlines 20 0 R " + catalog_extra + " >>") +
                      obj(2, "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 >>") +
                      obj(3, "<< /Type /Page /Parent 2 0 R /Annots [10 0 R 11 0 R] >>") +
                      obj(4, "<< /Type /Page /Parent 2 0 R /Annots [12 0 R] >>") +
                      obj(20, "<< /Type /Outlines /First 21 0 R /Last 21 0 R /Count 1 >>") + objects);
}

TEST(RepairDestinations, JumpsToRemovedPagesGoOthersStay) {
  struct Case {
    const char* what;
    std::string catalog_extra;
    std::string objects;
    // The number of the object whose entry under key is compared after the deletion.
    std::uint32_t checked;
    const char* key;
    const char* expected;  // the entry afterwards ("-": removed)
  };
  // Fillers for rows that test something else: a bookmark without a jump, and empty annotations.
  // Object 10 is left to each row, and the row about a bookmark brings its own 21.
  const std::string bookmark = obj(21, "<< /Title (b) /Parent 20 0 R >>");
  const std::string links = obj(11, "<< >>") + obj(12, "<< >>");
  // A jump counts only if its action is a /GoTo and its target resolves to page 4. The /D of a
  // /URI action is ignored even when it names that page, and the number in a /GoToR is a page of
  // another file. A jump by name is judged by where the name led, though the name itself goes in
  // the same deletion. In a name tree, key and value leave together: [(a) [4 0 R] (b) [3 0 R]
  // (odd)] becomes [(b) [3 0 R] (odd)], the unpaired last element kept. Emptied leaves stay as [].
  const Case cases[] = {
      {"link to a removed page loses /Dest, stays listed", "",
       bookmark + links + obj(10, "<< /Subtype /Link /Dest [4 0 R /Fit] >>"), 10, "Dest", "-"},
      {"link to a kept page stays", "", bookmark + links + obj(10, "<< /Subtype /Link /Dest [3 0 R /Fit] >>"), 10,
       "Dest", "[3 0 R /Fit]"},
      {"link through a go-to action loses /A", "",
       bookmark + links + obj(10, "<< /Subtype /Link /A << /S /GoTo /D [4 0 R /XYZ 0 0 0] >> >>"), 10, "A", "-"},
      {"web link untouched", "",
       bookmark + links + obj(10, "<< /Subtype /Link /A << /S /URI /URI (http://x) /D [4 0 R] >> >>"), 10, "A",
       "<</S /URI/URI (http://x)/D [4 0 R]>>"},
      {"remote go-to by page number untouched", "",
       bookmark + links + obj(10, "<< /Subtype /Link /A << /S /GoToR /F (f.pdf) /D [1 /Fit] >> >>"), 10, "A",
       "<</S /GoToR/F (f.pdf)/D [1 /Fit]>>"},
      {"push button with a go-to is no link", "",
       bookmark + links + obj(10, "<< /Subtype /Widget /A << /S /GoTo /D [4 0 R /Fit] >> >>"), 10, "A",
       "<</S /GoTo/D [4 0 R /Fit]>>"},
      {"bookmark jumping to a removed name loses /A, keeps its title",
       "/Names << /Dests << /Names [(ch2) [4 0 R /Fit]] >> >>",
       links + obj(10, "<< >>") + obj(21, "<< /Title (b) /Parent 20 0 R /A << /S /GoTo /D (ch2) >> >>"), 21, "A", "-"},
      {"named destination in the catalog's /Dests goes", "/Dests << /a [4 0 R /Fit] /b [3 0 R /Fit] >>",
       bookmark + links + obj(10, "<< >>"), 1, "Dests", "<</b [3 0 R /Fit]>>"},
      {"a link by name to a removed /Dests entry goes", "/Dests 30 0 R",
       bookmark + links + obj(10, "<< /Subtype /Link /Dest /a >>") + obj(30, "<< /a << /D [4 0 R /Fit] >> >>"), 10,
       "Dest", "-"},
      {"a link by name to a kept destination stays", "/Dests 30 0 R",
       bookmark + links + obj(10, "<< /Subtype /Link /Dest /b >>") + obj(30, "<< /a [4 0 R] /b [3 0 R] >>"), 10, "Dest",
       "/b"},
      {"destination dictionary recognised in /Dests", "/Dests 30 0 R",
       bookmark + links + obj(10, "<< >>") + obj(30, "<< /a << /D [4 0 R /Fit] >> /b [3 0 R] >>"), 30, "b", "[3 0 R]"},
      {"name tree leaf emptied keeps /Names and /Limits", "/Names << /Dests 31 0 R >>",
       bookmark + links + obj(10, "<< >>") + obj(31, "<< /Kids [32 0 R] >>") +
           obj(32, "<< /Limits [(a) (b)] /Names [(a) [4 0 R] (b) 33 0 R] >>") + obj(33, "<< /D [4 0 R /Fit] >>"),
       32, "Names", "[]"},
      {"name tree pair of a kept page stays", "/Names << /Dests 31 0 R >>",
       bookmark + links + obj(10, "<< >>") + obj(31, "<< /Names [(a) [4 0 R] (b) [3 0 R] (odd)] >>"), 31, "Names",
       "[(b) [3 0 R] (odd)]"},
      {"name tree root written into /Names is rewritten in a copy", "/Names << /Dests << /Names [(a) [4 0 R]] >> >>",
       bookmark + links + obj(10, "<< >>"), 1, "Names", "<</Dests <</Names []>>>>"},
      {"name tree whose kids refer back to the root", "/Names << /Dests 31 0 R >>",
       bookmark + links + obj(10, "<< >>") + obj(31, "<< /Kids [31 0 R 32 0 R] >>") +
           obj(32, "<< /Kids [31 0 R] /Names [(a) [4 0 R]] >>"),
       32, "Names", "[]"},
      {"open action array goes", "/OpenAction [4 0 R /XYZ null null null]", bookmark + links + obj(10, "<< >>"), 1,
       "OpenAction", "-"},
      {"open go-to action goes", "/OpenAction 40 0 R",
       bookmark + links + obj(10, "<< >>") + obj(40, "<< /S /GoTo /D [4 0 R /Fit] >>"), 1, "OpenAction", "-"},
      {"open script stays", "/OpenAction << /S /JavaScript /JS (x) >>", bookmark + links + obj(10, "<< >>"), 1,
       "OpenAction", "<</S /JavaScript/JS (x)>>"},
      {"open action to a kept page stays", "/OpenAction [3 0 R /Fit]", bookmark + links + obj(10, "<< >>"), 1,
       "OpenAction", "[3 0 R /Fit]"},
  };
  for (const Case& c : cases) {
    cos::Document doc = repair_document(c.catalog_extra, c.objects);
    // Index 1 is object 4, the page the rows aim their jumps at.
    ASSERT_TRUE(delete_pages(doc, Indices{1}).ok()) << c.what;
    EXPECT_EQ(entry(doc, c.checked, c.key), c.expected) << c.what;
    // A link that loses its target is still an annotation of the kept page, so the page's list
    // must not change in any row.
    EXPECT_EQ(entry(doc, 3, "Annots"), "[10 0 R 11 0 R]") << c.what;
  }
}

TEST(RepairDestinations, DeepNameTreeAndLongOutlineAreWalkedWithoutRecursion) {
  // A name tree of 50,000 nested levels (only the first 33 are read) and a
  // bookmark chain nested 50,000 deep: the repair must neither exhaust the
  // call stack nor go quadratic.
  constexpr int kDepth = 50'000;
  std::string objects;
  for (int i = 0; i < kDepth; ++i) {
    const int n = 100 + i;
    // Each level has both /Kids and a name of its own, so its /Names entry tells afterwards
    // whether the walk reached it.
    objects += obj(n, "<< /Kids [" + std::to_string(n + 1) + " 0 R] /Names [(n" + std::to_string(i) + ") [4 0 R]] >>");
  }
  // Ends the chain, so that the last /Kids names an object that exists.
  objects += obj(100 + kDepth, "<< >>");
  // The tree takes 100 to 50,100, so bookmarks from 100,000 up can't overlap it.
  const int items = 100'000;
  for (int i = 0; i < kDepth; ++i) {
    const int n = items + i;
    // Nested through /First alone, one child per level, each jumping to the page that will be
    // deleted.
    objects += obj(n, "<< /Title (t) /First " + std::to_string(n + 1) + " 0 R /Dest [4 0 R] >>");
  }
  objects += obj(items + kDepth, "<< /Title (last) >>");
  cos::Document doc =
      load_objects(obj(1, "<< /Type /Catalog /Pages 2 0 R /Names << /Dests 100 0 R >> /Outlines 20 0 R >>") +
                   obj(2, "<< /Type /Pages /Kids [3 0 R 4 0 R] >>") + obj(3, "<< /Type /Page >>") +
                   obj(4, "<< /Type /Page >>") + obj(20, "<< /First " + std::to_string(items) + " 0 R >>") + objects);
  // The 50,000 nested bookmarks and the last one: no depth limit applies to the outline here.
  // Checked before the deletion, so that a later failure points at the repair and not at the walk.
  EXPECT_EQ(outline::all_item_ids(doc).size(), static_cast<std::size_t>(kDepth + 1));
  ASSERT_TRUE(delete_pages(doc, Indices{1}).ok());
  EXPECT_EQ(entry(doc, 100, "Names"), "[]");
  // Depth counts from 0 at object 100, so 100 + 32 = 132 is the 33rd and last level read.
  EXPECT_EQ(entry(doc, 132, "Names"), "[]");               // depth 32: still read
  EXPECT_EQ(entry(doc, 133, "Names"), "[(n33) [4 0 R]]");  // deeper: left out
  EXPECT_EQ(entry(doc, items, "Dest"), "-");
  // The deepest bookmark with a jump, object 149,999, is repaired like the first, unlike names
  // that far down the tree.
  EXPECT_EQ(entry(doc, items + kDepth - 1, "Dest"), "-");
}

}  // namespace
}  // namespace vl::organize
