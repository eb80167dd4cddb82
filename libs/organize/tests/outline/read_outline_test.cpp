/*
 * Reads outlines without changing them and checks the flat list of items that comes back.
 * Documents are built as object text, some well formed and some damaged on purpose, then passed to
 * read_outline or top_items, and the paths, titles, open flags and page indices are compared. The
 * second argument of read_outline bounds the depth, with 0 for the top level, and the offset and
 * limit count items in document order. Damage never shows as an error in these tests: the reader
 * gives fewer items, an empty title or no page.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "organize/outline.hpp"
#include "outline_support.hpp"

namespace vl::organize::outline {
namespace {

using test::load_objects;
using test::obj;

std::vector<Path> paths(const std::vector<OutlineItem>& items) {
  std::vector<Path> out;
  for (const OutlineItem& item : items) out.push_back(item.path);
  return out;
}

std::vector<std::string> titles(const std::vector<OutlineItem>& items) {
  std::vector<std::string> out;
  for (const OutlineItem& item : items) out.push_back(item.title);
  return out;
}

TEST(ReadOutline, DocumentOrderDepthAndPaging) {
  const cos::Document doc = test::outline_document("a b+(c d) e");
  EXPECT_EQ(paths(top_items(doc)), (std::vector<Path>{{0}, {1}, {2}}));
  // Depth 1 adds the children of the top items, each right after its parent. Without a limit all
  // five come back.
  EXPECT_EQ(titles(read_outline(doc, 1, 0).items), (std::vector<std::string>{"a", "b", "c", "d", "e"}));
  EXPECT_EQ(paths(read_outline(doc, 1, 0).items), (std::vector<Path>{{0}, {1}, {1, 0}, {1, 1}, {2}}));
  struct Case {
    std::uint64_t offset, limit;
    std::vector<Path> paths;
    std::optional<std::uint64_t> next;
  };
  // The offsets index the list a, b, c, d, e. Offset 1 with limit 2 gives b and c, and the next
  // offset is 1 + 2 = 3. From 3 the last two are read and nothing follows. With limit 0 the next
  // offset equals the one passed in, so a caller looping on it makes no progress.
  const Case cases[] = {
      {1, 2, {{1}, {1, 0}}, 3},
      {3, 2, {{1, 1}, {2}}, std::nullopt},  // the last page of items
      {5, 2, {}, std::nullopt},             // past the end
      {0, 0, {}, 0},                        // nothing asked, something follows
      {0, 5, {{0}, {1}, {1, 0}, {1, 1}, {2}}, std::nullopt},
  };
  for (const Case& c : cases) {
    const OutlinePage page = read_outline(doc, 1, c.offset, c.limit);
    EXPECT_EQ(paths(page.items), c.paths) << c.offset << " " << c.limit;
    EXPECT_EQ(page.next, c.next) << c.offset << " " << c.limit;
  }
  const std::vector<OutlineItem> items = top_items(doc);
  // b is the second item and so object 22. Its count of 2 makes it open, while a has no /Count and
  // reads as closed.
  EXPECT_EQ(items[1].id, (cos::ObjectId{22, 0}));
  EXPECT_TRUE(items[1].open);
  EXPECT_FALSE(items[0].open);
}

TEST(ReadOutline, DamagedOutlinesYieldFewerItems) {
  struct Case {
    const char* what;
    std::string catalog;  // extra catalog entries
    std::string objects;
    std::vector<std::string> titles;  // read with unbounded depth
  };
  // The outline must be given by reference, so the inline one yields nothing. An object is read at
  // most once and the root counts as read from the start: a /First back to the root gives a no
  // children, yet its sibling b is still found. In the shared case c appears below a and not again
  // below b, hence the order a, c, b.
  const Case cases[] = {
      {"outline written inline", "/Outlines << /First 21 0 R >>", obj(21, "<< /Title (a) >>"), {}},
      {"root not a dictionary", "/Outlines 20 0 R", obj(20, "[21 0 R]") + obj(21, "<< /Title (a) >>"), {}},
      {"next chain back to the first item",
       "/Outlines 20 0 R",
       obj(20, "<< /First 21 0 R >>") + obj(21, "<< /Title (a) /Next 22 0 R >>") +
           obj(22, "<< /Title (b) /Next 21 0 R >>"),
       {"a", "b"}},
      {"first pointing at the root",
       "/Outlines 20 0 R",
       obj(20, "<< /First 21 0 R >>") + obj(21, "<< /Title (a) /First 20 0 R /Next 22 0 R >>") +
           obj(22, "<< /Title (b) >>"),
       {"a", "b"}},
      {"a sibling that is not a dictionary ends the chain",
       "/Outlines 20 0 R",
       obj(20, "<< /First 21 0 R >>") + obj(21, "<< /Title (a) /Next 22 0 R >>") + obj(22, "(b)"),
       {"a"}},
      {"an item shared by two parents is read at its first place",
       "/Outlines 20 0 R",
       obj(20, "<< /First 21 0 R >>") + obj(21, "<< /Title (a) /First 23 0 R /Next 22 0 R >>") +
           obj(22, "<< /Title (b) /First 23 0 R >>") + obj(23, "<< /Title (c) >>"),
       {"a", "c", "b"}},
  };
  for (const Case& c : cases) {
    const cos::Document doc = load_objects(test::pages_objects(1, c.catalog) + c.objects);
    // The depth of 1000 is far beyond these outlines, so a loop has to end because of the repeated
    // object, not the depth limit.
    EXPECT_EQ(titles(read_outline(doc, 1000, 0).items), c.titles) << c.what;
  }
}

TEST(ReadOutline, TitlesAndOpenState) {
  struct Case {
    const char* item;  // the item's entries
    const char* title;
    bool open;
  };
  // The doubled backslashes leave \000 in the text for the PDF parser to turn into a NUL byte; a
  // real NUL in the literal would cut the C string short. The open flag follows the sign of /Count
  // alone, as none of these items has children: 2 and 1.0 are open, 0 and -2 are closed.
  const Case cases[] = {
      {"/Title (\\000In\\000tro\\000) /Count 2", "Intro", true},  // every NUL dropped
      {"/Title (  Intro ) /Count -2", "  Intro ", false},         // white space kept
      {"/Title /Intro /Count 0", "Intro", false},                 // a name
      {"/Title 5", "", false},
      {"/Title 30 0 R /Count 1.0", "Ref", true},  // followed once; a whole real counts
      {"/Title <FEFF00E9>", "\xC3\xA9", false},   // UTF-16BE
      {"", "", false},
  };
  for (const Case& c : cases) {
    // Object 30 is in the document for every case, but only the title written as a reference leads
    // to it.
    const cos::Document doc = load_objects(test::pages_objects(1, "/Outlines 20 0 R") + obj(20, "<< /First 21 0 R >>") +
                                           obj(21, std::string("<< ") + c.item + " >>") + obj(30, "(Ref)"));
    const std::vector<OutlineItem> items = top_items(doc);
    ASSERT_EQ(items.size(), 1u) << c.item;
    EXPECT_EQ(items[0].title, c.title) << c.item;
    EXPECT_EQ(items[0].open, c.open) << c.item;
  }
}

TEST(ReadOutline, DestinationsResolveToPageIndices) {
  struct Case {
    const char* item;     // the bookmark's entries
    const char* catalog;  // extra catalog entries
    int pages;
    std::optional<std::uint64_t> page;
  };
  // Page objects start at 3, so 5 0 R is index 2, and a bare number is already a zero-based index.
  // The name tree leads to object 3 and the catalog's /Dests to object 4, so the resulting index
  // tells which of them answered. The names a0 to a7 take eight lookups and still resolve; b0 to
  // b8 take nine and do not.
  const Case cases[] = {
      {"/Dest [5 0 R /Fit]", "", 3, 2},               // the third page
      {"/Dest [2 /XYZ 0 0 0]", "", 3, 2},             // a page number
      {"/Dest [2 /XYZ 0 0 0]", "", 2, std::nullopt},  // beyond the list
      {"/Dest [9 0 R /Fit]", "", 3, std::nullopt},    // not a page
      {"/Dest []", "", 3, std::nullopt},
      {"/Dest (Chapter2)", "/Names << /Dests << /Kids [40 0 R] >> >>", 3, 0},                   // name tree
      {"/Dest /Chapter2", "/Dests << /Chapter2 [4 0 R] >>", 3, 1},                              // catalog /Dests
      {"/Dest (Chapter2)", "/Names << /Dests 40 0 R >> /Dests << /Chapter2 [4 0 R] >>", 3, 0},  // tree first
      {"/Dest (Self)", "/Dests << /Self (Self) >>", 3, std::nullopt},                           // ends after 9 steps
      {"/Dest (a0)", "/Dests 41 0 R", 3, 1},             // the page reached in 8 steps
      {"/Dest (b0)", "/Dests 41 0 R", 3, std::nullopt},  // 9 steps are too many
      {"/A << /S /URI /D [3 0 R /Fit] >>", "", 3, 0},    // the action type is not checked
      {"/Dest 31 0 R", "", 3, 1},                        // followed once
      {"/Dest [9 0 R] /A << /D [4 0 R] >>", "", 3, 1},   // an unresolved /Dest falls back to /A
  };
  for (const Case& c : cases) {
    // Objects 31, 40 and 41 are present each time and matter only when the item or the catalog
    // entries refer to them.
    const cos::Document doc =
        load_objects(test::pages_objects(c.pages, std::string("/Outlines 20 0 R ") + c.catalog) +
                     obj(20, "<< /First 21 0 R >>") + obj(21, std::string("<< /Title (t) ") + c.item + " >>") +
                     obj(31, "<< /D [4 0 R /FitH 5] >>") + obj(40, "<< /Names [(Chapter2) << /D [3 0 R /Fit] >>] >>") +
                     obj(41,
                         "<< /a0 (a1) /a1 (a2) /a2 (a3) /a3 (a4) /a4 (a5) /a5 (a6) /a6 (a7) /a7 [4 0 R] "
                         "/b0 (b1) /b1 (b2) /b2 (b3) /b3 (b4) /b4 (b5) /b5 (b6) /b6 (b7) /b7 (b8) /b8 [4 0 R] >>"));
    const std::vector<OutlineItem> items = top_items(doc);
    // A bookmark whose destination leads nowhere stays in the list; it just has no page.
    ASSERT_EQ(items.size(), 1u) << c.item;
    EXPECT_EQ(items[0].page, c.page) << c.item << " " << c.catalog;
  }
}

}  // namespace
}  // namespace vl::organize::outline
