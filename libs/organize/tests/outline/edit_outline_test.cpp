/*
 * Applies bookmark edits to small documents built in memory and compares what each edit leaves
 * behind. Most tests build an outline from a short description, run one edit and turn the document
 * back into text with outline_shape, so a single string comparison covers titles, nesting, counts
 * and links. Where the exact bytes matter, single objects are read by number, which ties those
 * checks to the builder's numbering. Refused edits must also leave the document without recorded
 * changes. A path lists child positions from the top level down, counted from 0, so {1, 0} is the
 * first child of the second bookmark.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "organize/outline.hpp"
#include "outline_support.hpp"
#include "testkit/hex.hpp"

namespace vl::organize::outline {
namespace {

using test::entry;
using test::load_objects;
using test::obj;
using test::outline_shape;

// Checks the builder and the printer against each other before the other tests lean on them. The
// root counts a, b, e and the open b's two children, which makes 5; the two children of the closed
// e are left out there and show only as e's own -2.
TEST(EditOutline, TheDescribedOutlineReadsBack) {
  EXPECT_EQ(outline_shape(test::outline_document("a b+(c d) e-(f g)")), "{5}[a b{2}[c d] e{-2}[f g]]");
}

TEST(EditOutline, AddItem) {
  struct Case {
    const char* what;
    const char* outline;  // "" for a document without bookmarks
    Path parent;
    std::uint64_t position;
    const char* title;
    Path result;
    const char* shape;
  };
  // In the second case the root starts at 2, since b is closed and hides c and d. Adding a child
  // opens b, so its count goes from -2 to 3 and the root's to 2 + 3 = 5. A position beyond the
  // last sibling is accepted, and the returned path holds the place really taken: 99 among two
  // items gives {2}.
  const Case cases[] = {
      {"first bookmark of a document", "", {}, 5, "Intro", {0}, "{1}[Intro]"},
      {"into a closed parent, which opens", "a b-(c d)", {1}, 0, "new", {1, 0}, "{5}[a b{3}[new c d]]"},
      {"between siblings", "a b c", {}, 1, "new", {1}, "{4}[a new b c]"},
      {"past the end: last", "a b", {}, 99, "new", {2}, "{3}[a b new]"},
      {"under a childless item", "a b", {0}, 0, "new", {0, 0}, "{3}[a{1}[new] b]"},
      {"spaces around the title are kept", "", {}, 0, " x ", {0}, "{1}[ x ]"},
  };
  for (const Case& c : cases) {
    // An empty description must not go to outline_document, which would still write a root object
    // 20. The plain pages document has no /Outlines at all, so add_item has to create the root
    // itself.
    cos::Document doc = *c.outline ? test::outline_document(c.outline) : test::pages_document(3);
    const auto added = add_item(doc, c.parent, c.position, c.title, 0);
    ASSERT_TRUE(added.ok()) << c.what << ": " << added.error().fmt();
    EXPECT_EQ(*added, c.result) << c.what;
    EXPECT_EQ(outline_shape(doc), c.shape) << c.what;
  }
  // The first bookmark of a document: a new root and the bookmark's entries.
  cos::Document doc = test::pages_document(3);
  ASSERT_TRUE(add_item(doc, {}, 0, "Intro", 1).ok());
  // The root's number is read from the catalog because add_item picks it. The checks below also
  // fix the order of creation: the item takes the number right after the root's.
  const std::uint32_t root = doc.object(1)->as_dict()->get_reference("Outlines")->number;
  EXPECT_EQ(test::text_of(doc, root), "<</Type /Outlines/First " + std::to_string(root + 1) + " 0 R/Last " +
                                          std::to_string(root + 1) + " 0 R/Count 1>>");
  // Page index 1 is object 4, as the pages start at object 3. The only item has no /Prev, /Next or
  // /Count, so its text ends with /Parent.
  EXPECT_EQ(test::text_of(doc, root + 1),
            "<</Title (Intro)/Dest [4 0 R /XYZ null null null]/Parent " + std::to_string(root) + " 0 R>>");
}

TEST(EditOutline, RefusedEditsWriteNothing) {
  struct Case {
    const char* what;
    std::function<base::Status<OutlineError>(cos::Document&)> edit;
    OutlineError error;
  };
  // add_item and move_item return the resulting path while the other edits return a bare status.
  // Dropping the path lets all of them fit the one function type in Case.
  const auto status = [](auto result) -> base::Status<OutlineError> {
    if (result.ok()) return base::Unit{};
    return base::err(result.error());
  };
  const Case cases[] = {
      {"title of spaces", [&](cos::Document& d) { return status(add_item(d, {}, 0, " \t ", 0)); },
       OutlineError::EmptyTitle{}},
      {"rename to nothing", [&](cos::Document& d) { return rename_item(d, {0}, ""); }, OutlineError::EmptyTitle{}},
      {"page past the end", [&](cos::Document& d) { return status(add_item(d, {}, 0, "x", 3)); },
       Error::page_out_of_range(3)},
      {"set page past the end", [&](cos::Document& d) { return set_item_page(d, {0}, 7); },
       Error::page_out_of_range(7)},
      {"no such parent", [&](cos::Document& d) { return status(add_item(d, {4}, 0, "x", 0)); },
       OutlineError::NoBookmark{{4}}},
      {"no such bookmark",
       [&](cos::Document& d) {
         // Item {0} is a, which has no children, so the lookup fails on the second step; the error
         // carries the whole path asked for.
         return delete_item(d, {0, 2});
       },
       OutlineError::NoBookmark{{0, 2}}},
      {"the empty path", [&](cos::Document& d) { return rename_item(d, {}, "x"); }, OutlineError::NoBookmark{{}}},
      {"move into itself", [&](cos::Document& d) { return status(move_item(d, {0}, {0}, 0)); },
       OutlineError::MovedIntoItself{}},
      {"move below itself",
       [&](cos::Document& d) {
         // {1, 1} is d, a child of the b being moved. Accepting it would hang b below its own
         // descendant and cut both off from the root.
         return status(move_item(d, {1}, {1, 1}, 0));
       },
       OutlineError::MovedIntoItself{}},
      {"move the root", [&](cos::Document& d) { return status(move_item(d, {}, {2}, 0)); },
       OutlineError::MovedIntoItself{}},
      // The new parent is looked up before the bookmark leaves its place.
      {"move under a parent that is not there", [&](cos::Document& d) { return status(move_item(d, {0}, {7}, 0)); },
       OutlineError::NoBookmark{{6}}},
      {"move under a child position past the end",
       [&](cos::Document& d) {
         // The path in the error is the one valid after the removal. Taking out {1, 0} would shift
         // its later siblings down by one, so the parent asked for as {1, 5} is reported as {1,
         // 4}; in the case before, {7} becomes {6} in the same way.
         return status(move_item(d, {1, 0}, {1, 5}, 0));
       },
       OutlineError::NoBookmark{{1, 4}}},
  };
  for (const Case& c : cases) {
    // Built anew for each case, with three pages, so page index 3 is the first one refused.
    cos::Document doc = test::outline_document("a b+(c d) e", 3);
    const auto result = c.edit(doc);
    ASSERT_FALSE(result.ok()) << c.what;
    EXPECT_EQ(result.error(), c.error) << c.what << ": " << result.error().fmt();
    // The shape alone would miss an edit that wrote something and put it back, or that left an
    // unlinked object behind; the change flag covers those.
    EXPECT_FALSE(doc.has_changes()) << c.what;
    EXPECT_EQ(outline_shape(doc), "{5}[a b{2}[c d] e]") << c.what;
  }
}

TEST(EditOutline, DeleteAndRename) {
  struct Case {
    const char* outline;
    Path path;
    const char* shape;
  };
  // In the second case the root goes from 5 to 2, because a leaves together with x and y. In the
  // last one outline_shape gives an empty string: no count is printed, and a leftover /First or
  // /Last would show as an exclamation mark.
  const Case cases[] = {
      {"a b c", {0}, "{2}[b c]"},
      {"a+(x y) b c", {0}, "{2}[b c]"},  // the count drops by 1 plus the visible descendants
      {"a b+(c d) e", {1, 1}, "{4}[a b{1}[c] e]"},
      {"a", {0}, ""},  // the root keeps only its type
  };
  for (const Case& c : cases) {
    cos::Document doc = test::outline_document(c.outline);
    ASSERT_TRUE(delete_item(doc, c.path).ok()) << c.outline;
    EXPECT_EQ(outline_shape(doc), c.shape) << c.outline;
  }
  cos::Document doc = test::outline_document("a");
  ASSERT_TRUE(delete_item(doc, {0}).ok());
  // Object 20 is the root. /First, /Last and /Count must be removed, not set to zero or null.
  EXPECT_EQ(test::text_of(doc, 20), "<</Type /Outlines>>");

  doc = test::outline_document("a b");
  ASSERT_TRUE(rename_item(doc, {1}, "\xC3\xA9t\xC3\xA9").ok());
  // The second item of the description is object 22, as the items are numbered from 21.
  const cos::PdfString* title = doc.object(22)->as_dict()->get("Title")->as_string();
  // The title is passed in as UTF-8, and its two accented letters make rename_item store it as
  // UTF-16BE: the mark feff, then 00e9, 0074, 00e9. Reading it back through top_items must give
  // the UTF-8 bytes again.
  EXPECT_EQ(testkit::to_hex(title->bytes), "feff00e9007400e9");  // UTF-16BE with its mark
  EXPECT_EQ(top_items(doc)[1].title, "\xC3\xA9t\xC3\xA9");
}

TEST(EditOutline, MoveItem) {
  struct Case {
    const char* outline;
    Path path, parent;
    std::uint64_t position;
    Path result;
    const char* shape;
  };
  // The position counts among the siblings left once the item is out: moving a from b c d to 2
  // gives b c a d. The new parent's path is given as it was before the move and corrected in the
  // result, so {2} turns into {1} when item 0 leaves. Unlike add_item, a move into a childless
  // parent leaves it closed: c gets -3 for a, x and y, and the root falls from 5 to 2.
  const Case cases[] = {
      {"a b c d", {0}, {}, 2, {2}, "{4}[b c a d]"},  // position after the removal
      {"a b c", {1}, {}, 0, {0}, "{3}[b a c]"},
      {"a b c+(x)", {0}, {2}, 0, {1, 0}, "{4}[b c{2}[a x]]"},           // parent path corrected for the removal
      {"a+(x y) b c", {0}, {2}, 9, {1, 0}, "{2}[b c{-3}[a{2}[x y]]]"},  // the subtree moves along; c stays closed
      {"a+(x y) b", {0, 1}, {}, 0, {0}, "{4}[y a{1}[x] b]"},
      {"a+(x y) b", {0, 0}, {0}, 1, {0, 1}, "{4}[a{2}[y x] b]"},  // within one parent
      {"a+(x) b", {0, 0}, {1}, 0, {1, 0}, "{2}[a b{-1}[x]]"},     // the emptied parent loses its links
  };
  for (const Case& c : cases) {
    cos::Document doc = test::outline_document(c.outline);
    const auto moved = move_item(doc, c.path, c.parent, c.position);
    ASSERT_TRUE(moved.ok()) << c.outline << ": " << moved.error().fmt();
    EXPECT_EQ(*moved, c.result) << c.outline;
    // For the last case the shape also proves that a lost both /First and /Last, since either one
    // without children is printed as a mismatch.
    EXPECT_EQ(outline_shape(doc), c.shape) << c.outline;
  }
}

TEST(EditOutline, SetItemPageKeepsAValidView) {
  struct Case {
    const char* item;  // the bookmark's entries besides its title
    const char* dest;  // its /Dest afterwards, pointing at page 4 (object 7)
  };
  // The old view is carried over when it is complete, and only the page reference changes. /XYZ
  // needs left, top and zoom after the name, so an array of four elements falls back to the
  // default view. The named destination leads to [3 0 R /Fit] in the catalog, and its /Fit is
  // copied into a direct array.
  const Case cases[] = {
      {"/Dest [4 0 R /FitH 700]", "[7 0 R /FitH 700]"},
      {"/A << /S /URI /URI (http://x) >>", "[7 0 R /XYZ null null null]"},  // the link gives way
      {"/A << /S /GoTo /D [4 0 R /FitR 1 2 3 4] >>", "[7 0 R /FitR 1 2 3 4]"},
      {"/Dest [4 0 R /XYZ 0 0]", "[7 0 R /XYZ null null null]"},  // four elements: no view
      {"/Dest (n)", "[7 0 R /Fit]"},                              // through a name
      {"", "[7 0 R /XYZ null null null]"},
  };
  for (const Case& c : cases) {
    cos::Document doc = load_objects(test::pages_objects(5, "/Outlines 20 0 R /Dests << /n [3 0 R /Fit] >>") +
                                     obj(20, "<< /First 21 0 R /Last 21 0 R /Count 1 >>") +
                                     obj(21, std::string("<< /Title (t) /Parent 20 0 R ") + c.item + " >>"));
    ASSERT_TRUE(set_item_page(doc, {0}, 4).ok()) << c.item;
    EXPECT_EQ(entry(doc, 21, "Dest"), c.dest) << c.item;
    // /A must be gone whether it held a link or a jump, so that /Dest is the bookmark's only
    // target.
    EXPECT_EQ(entry(doc, 21, "A"), "-") << c.item;
    EXPECT_EQ(top_items(doc)[0].page, 4u);
  }
}

TEST(EditOutline, RecountRepairsCountsAndLoops) {
  // A closed item whose open children have children; siblings whose last
  // points back to the first; a root count that is wrong.
  cos::Document doc =
      load_objects(test::pages_objects(1, "/Outlines 20 0 R") + obj(20, "<< /First 21 0 R /Last 22 0 R /Count 99 >>") +
                   obj(21, "<< /Title (a) /Parent 20 0 R /Next 22 0 R /First 23 0 R /Last 23 0 R /Count -1 >>") +
                   obj(22, "<< /Title (b) /Parent 20 0 R /Prev 21 0 R /Next 21 0 R >>") +
                   obj(23, "<< /Title (c) /Parent 21 0 R /First 24 0 R /Last 25 0 R /Count 2 >>") +
                   obj(24, "<< /Title (d) /Parent 23 0 R /Next 25 0 R >>") +
                   obj(25, "<< /Title (e) /Parent 23 0 R /Prev 24 0 R >>"));
  // Adding one item is enough to have the whole outline counted again, including branches the new
  // item is not in.
  ASSERT_TRUE(add_item(doc, {}, 2, "f", 0).ok());
  // c is open with d and e, so it shows 2. Its closed parent a gets -(1 + 2) = -3 instead of -1,
  // and the root counts just a, b and f, giving 3 instead of 99.
  EXPECT_EQ(outline_shape(doc), "{3}[a{-3}[c{2}[d e]] b f]");
  // b's /Next used to lead back to a. It must now name the added item, which is also the root's
  // last one.
  EXPECT_EQ(entry(doc, 22, "Next"), entry(doc, 20, "Last"));
}

TEST(ItemsFromHeadings, NestedByLevelBeforeTheExistingBookmarks) {
  struct Case {
    const char* what;
    // A heading here is its text, its page index, an optional structure element and its level.
    std::vector<Heading> headings;
    const char* shape;
  };
  // The new bookmarks sit under one titled item placed first at the top level. In the first case
  // that item counts A, B, C and D as 4, and the root counts its three items, those four and k,
  // which makes 8. An empty heading text is accepted here, although add_item refuses an empty
  // title.
  const Case cases[] = {
      {"levels nest, a new level-1 heading closes them",
       {{"A", 0, std::nullopt, 1}, {"B", 1, std::nullopt, 2}, {"C", 1, std::nullopt, 2}, {"D", 2, std::nullopt, 1}},
       "{8}[Untitled{4}[A{2}[B C] D] old1 old2{1}[k]]"},
      {"a first heading of level 2 is not nested",
       {{"X", 0, std::nullopt, 2}, {"Y", 0, std::nullopt, 1}},
       "{6}[Untitled{2}[X Y] old1 old2{1}[k]]"},
      {"a jump from level 1 to 3 nests directly",
       {{"A", 0, std::nullopt, 1}, {"B", 0, std::nullopt, 3}},
       "{6}[Untitled{2}[A{1}[B]] old1 old2{1}[k]]"},
      {"an empty text gives an empty title", {{"", 0, std::nullopt, 1}}, "{5}[Untitled{1}[] old1 old2{1}[k]]"},
  };
  for (const Case& c : cases) {
    cos::Document doc = test::outline_document("old1 old2+(k)");
    const auto made = items_from_headings(doc, "Untitled", c.headings);
    ASSERT_TRUE(made.ok()) << c.what;
    EXPECT_EQ(*made, Path{0});
    EXPECT_EQ(outline_shape(doc), c.shape) << c.what;
  }
}

TEST(ItemsFromHeadings, DestinationsStructureElementsAndRefusals) {
  cos::Document doc = test::pages_document(3);
  const std::vector<Heading> headings{{"A", 2, cos::ObjectId{50, 0}, 1}, {"B", 1, std::nullopt, 1}};
  ASSERT_TRUE(items_from_headings(doc, "Untitled", headings).ok());
  // The second run finds the root that the first one had to create, and puts its own item in
  // front.
  ASSERT_TRUE(items_from_headings(doc, "Second", headings).ok());
  // A depth of 1 takes in the two titled items and the headings right below them, so the list runs
  // Second, A, B, Untitled, A, B.
  const std::vector<OutlineItem> items = read_outline(doc, 1, 0).items;
  ASSERT_EQ(items.size(), 6u);
  EXPECT_EQ(items[0].title, "Second");  // the newer run first
  EXPECT_EQ(items[3].title, "Untitled");
  EXPECT_EQ(items[1].page, 2u);
  EXPECT_EQ(items[2].page, 1u);
  EXPECT_EQ(entry(doc, items[1].id.number, "SE"), "50 0 R");
  EXPECT_EQ(entry(doc, items[2].id.number, "SE"), "-");
  // Page index 2 is object 5. The headings keep their given order even though A lies on a later
  // page than B.
  EXPECT_EQ(entry(doc, items[1].id.number, "Dest"), "[5 0 R /XYZ null null null]");

  cos::Document refused = test::pages_document(3);
  EXPECT_EQ(items_from_headings(refused, "Untitled", {}).error(), OutlineError(OutlineError::NoHeadings{}));
  // The first heading is valid and only the second points past the three pages. All pages
  // therefore have to be checked before anything is written, which the unchanged document shows
  // for both refusals.
  const std::vector<Heading> beyond{{"A", 0, std::nullopt, 1}, {"B", 3, std::nullopt, 1}};
  EXPECT_EQ(items_from_headings(refused, "Untitled", beyond).error(), OutlineError(Error::page_out_of_range(3)));
  EXPECT_FALSE(refused.has_changes());
}

}  // namespace
}  // namespace vl::organize::outline
