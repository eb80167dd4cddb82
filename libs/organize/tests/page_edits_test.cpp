/*
 * Deletes, rotates, moves and inserts pages in small documents built in memory, then reads the
 * page tree and form objects back. Pages are passed as zero-based indices, while the checks name
 * objects: page i is object 3 + i, and object 2 is the root of the page tree. Deleting pages also
 * has to take their widgets out of the form's field tree, which is tested through delete_pages and
 * directly through remove_widget_fields. Refusals are checked for their error or message and,
 * where a document was loaded, for leaving it without changes.
 */
#include "organize/page_edits.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "test_document.hpp"

namespace vl::organize {
namespace {

using test::entry;
using test::load_objects;
using test::obj;
using test::page_numbers;
using test::text_of;
using Indices = std::vector<std::uint64_t>;

TEST(DeletePages, RemovesThePagesAndRewritesTheTreeFlat) {
  struct Case {
    Indices indices;
    std::vector<std::uint32_t> remaining;  // page objects 3, 4, 5
  };
  // A repeated index counts once: {1, 1} takes out only object 4. An empty list is accepted and
  // leaves all three pages.
  const Case cases[] = {
      {{0, 2}, {4}},     // two of three
      {{1, 1}, {3, 5}},  // a repeat has no extra effect
      {{2, 0}, {4}},     // any order
      {{}, {3, 4, 5}},   // nothing removed, still rewritten flat
  };
  for (const Case& c : cases) {
    cos::Document doc = test::pages_document(3);
    ASSERT_TRUE(delete_pages(doc, c.indices).ok());
    EXPECT_EQ(page_numbers(doc), c.remaining);
    // The root's /Count has to follow the number of pages left, or readers would look for pages
    // that are gone.
    EXPECT_EQ(entry(doc, 2, "Count"), std::to_string(c.remaining.size()));
    for (const std::uint64_t i : c.indices) {
      // Leaving the tree is not enough: the deleted page's own object must be null as well.
      EXPECT_TRUE(doc.object(3 + static_cast<std::uint32_t>(i))->is_null()) << "page " << i << " deleted";
    }
  }
}

TEST(DeletePages, RefusedEditsChangeNothing) {
  struct Case {
    Indices indices;
    Error error;
  };
  // The last-page rule looks at distinct pages, so four indices that cover all three pages are
  // refused like three. Of two bad indices, 3 is reported because it comes before 9 in the list.
  const Case cases[] = {
      {{0, 1, 2}, Error::LastPage{}},
      {{0, 1, 2, 2}, Error::LastPage{}},
      {{1, 3, 9}, Error::page_out_of_range(3)},  // the first offending index, as passed
  };
  for (const Case& c : cases) {
    cos::Document doc = test::pages_document(3);
    const auto deleted = delete_pages(doc, c.indices);
    ASSERT_FALSE(deleted.ok());
    EXPECT_EQ(deleted.error(), c.error);
    EXPECT_FALSE(doc.has_changes());
  }
  EXPECT_EQ(Error(Error::LastPage{}).fmt(), "a document must keep at least one page");
}

// A form of two pages (3 and 4) whose widgets are the objects below; the
// AcroForm is object 20 unless the catalog holds it directly.
cos::Document form_document(const std::string& catalog_form, const std::string& objects) {
  // Page 0 carries annotations 10 and 11 and page 1 carries 12. The cases delete page 0, so 10 and
  // 11 go with it and 12 has to survive.
  return load_objects(obj(1, "<< /Type /Catalog /Pages 2 0 R " + catalog_form + " >>") +
                      obj(2, "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 >>") +
                      obj(3, "<< /Type /Page /Parent 2 0 R /Annots [10 0 R 11 0 R] >>") +
                      obj(4, "<< /Type /Page /Parent 2 0 R /Annots [12 0 R] >>") + objects);
}

TEST(DeletePages, WidgetsOfRemovedPagesLeaveTheFieldTree) {
  struct Case {
    const char* what;
    std::string catalog_form;
    std::string objects;
    std::uint32_t checked;  // the object whose entry is checked
    const char* key;
    const char* expected;
  };
  const std::string form = "/AcroForm 20 0 R";
  // Removal climbs from the widget to its field and on to the field's ancestors for as long as a
  // /Kids array becomes empty. In the fourth case, losing 10 empties 13, which empties 14, and
  // both mentions of 14 leave /Fields while the number and the string stay. An emptied /Fields
  // itself is kept as []. In the last case object 10 is a /Text annotation and not a widget, so
  // its entry in /Fields stays although its page is deleted.
  const Case cases[] = {
      {"check box with a widget on each page keeps the second", form,
       obj(10, "<< /Subtype /Widget /Parent 13 0 R >>") + obj(11, "<< /Subtype /Text >>") +
           obj(12, "<< /Subtype /Widget /Parent 13 0 R >>") + obj(13, "<< /FT /Btn /Kids [10 0 R 12 0 R] >>") +
           obj(20, "<< /Fields [13 0 R] >>"),
       13, "Kids", "[12 0 R]"},
      {"field whose only widget went leaves /Fields", form,
       obj(10, "<< /Subtype /Widget /Parent 13 0 R >>") + obj(11, "<< >>") + obj(12, "<< /Subtype /Widget >>") +
           obj(13, "<< /FT /Tx /Kids [10 0 R] >>") + obj(20, "<< /Fields [13 0 R 12 0 R] >>"),
       20, "Fields", "[12 0 R]"},
      {"widget listed twice goes twice; the empty field leaves its parent", form,
       obj(10, "<< /Subtype /Widget /Parent 13 0 R >>") + obj(11, "<< >>") + obj(12, "<< >>") +
           obj(13, "<< /Parent 14 0 R /Kids [10 0 R 10 0 R] >>") + obj(14, "<< /Kids [13 0 R 15 0 R] >>") +
           obj(15, "<< >>") + obj(20, "<< /Fields [14 0 R] >>"),
       14, "Kids", "[15 0 R]"},
      {"the emptied field's parent empties in turn up to /Fields", form,
       obj(10, "<< /Subtype /Widget /Parent 13 0 R >>") + obj(11, "<< >>") + obj(12, "<< >>") +
           obj(13, "<< /Parent 14 0 R /Kids [10 0 R] >>") + obj(14, "<< /Kids [13 0 R] >>") +
           obj(20, "<< /Fields [14 0 R 7 (other) 14 0 R] >>"),
       20, "Fields", "[7 (other)]"},
      {"merged field and widget leaves /Fields", form,
       obj(10, "<< /Subtype /Widget /FT /Tx /T (name) >>") + obj(11, "<< >>") + obj(12, "<< >>") +
           obj(20, "<< /Fields [10 0 R] >>"),
       20, "Fields", "[]"},
      {"an AcroForm in the catalog is updated in the catalog", "/AcroForm << /Fields [10 0 R 12 0 R] /DA (x) >>",
       obj(10, "<< /Subtype /Widget >>") + obj(11, "<< >>") + obj(12, "<< /Subtype /Widget >>"), 1, "AcroForm",
       "<</Fields [12 0 R]/DA (x)>>"},
      {"/Fields given by reference becomes a direct array", form,
       obj(10, "<< /Subtype /Widget >>") + obj(11, "<< >>") + obj(12, "<< >>") + obj(20, "<< /Fields 21 0 R >>") +
           obj(21, "[12 0 R 10 0 R]"),
       20, "Fields", "[12 0 R]"},
      {"a widget written into /Annots directly is no field's kid", form,
       obj(10, "<< /Subtype /Text >>") + obj(11, "<< >>") + obj(12, "<< >>") + obj(20, "<< /Fields [10 0 R] >>"), 20,
       "Fields", "[10 0 R]"},
  };
  for (const Case& c : cases) {
    cos::Document doc = form_document(c.catalog_form, c.objects);
    ASSERT_TRUE(delete_pages(doc, Indices{0}).ok()) << c.what;
    // The checked object is where the array is expected to end up: for a form held in the catalog
    // that is object 1, and for /Fields given by reference it is the form, not the old array
    // object 21.
    EXPECT_EQ(entry(doc, c.checked, c.key), c.expected) << c.what;
  }
}

TEST(RemoveWidgetFields, ThousandsOfWidgetsLeaveOneFieldsArray) {
  // 3000 top-level fields and 3000 kids of one field, half of each removed.
  constexpr int kFields = 3000;
  // Both arrays are built as text side by side: top-level fields from object 100 and the kids of
  // field 99 from object 10000. The ranges do not meet, as the first one ends at 3099.
  std::string fields = "[";
  std::string kids = "[";
  std::string objects;
  std::vector<cos::ObjectId> widgets;
  for (int i = 0; i < kFields; ++i) {
    fields += std::to_string(100 + i) + " 0 R ";
    kids += std::to_string(10000 + i) + " 0 R ";
    objects += obj(100 + i, "<< /FT /Tx >>") + obj(10000 + i, "<< /Parent 99 0 R >>");
    // Even steps remove a top-level field and odd steps a kid of field 99, so the widget list
    // alternates between the two arrays. The objects have no /Subtype: remove_widget_fields goes
    // by the ids it is given.
    if (i % 2 == 0) widgets.push_back({static_cast<std::uint32_t>(100 + i), 0});
    if (i % 2 == 1) widgets.push_back({static_cast<std::uint32_t>(10000 + i), 0});
  }
  cos::Document doc = load_objects(test::pages_objects(1, "/AcroForm << /Fields " + fields + "99 0 R] >>") +
                                   obj(99, "<< /Kids " + kids + "] >>") + objects);
  ASSERT_TRUE(remove_widget_fields(doc, widgets).ok());
  const cos::Dictionary* form = doc.object(1)->as_dict()->get_dict("AcroForm");
  ASSERT_NE(form, nullptr);
  const auto* left = form->get_array("Fields");
  ASSERT_NE(left, nullptr);
  // 1500 of the 3000 top-level fields remain, plus field 99, which still has kids and so keeps its
  // place at the end.
  ASSERT_EQ(left->size(), kFields / 2 + 1u);
  // Object 100 was removed at step 0, so 101 now comes first, which shows that the order is kept.
  // Among the kids it is the other way round: 10000 stays and 10001 goes.
  EXPECT_EQ(test::serialize((*left)[0]), "101 0 R");
  EXPECT_EQ(test::serialize(left->back()), "99 0 R");
  const auto* field_kids = doc.object(99)->as_dict()->get_array("Kids");
  ASSERT_EQ(field_kids->size(), kFields / 2u);
  EXPECT_EQ(test::serialize((*field_kids)[0]), "10000 0 R");
}

TEST(RotatePages, AddsTheAngleToTheEffectiveRotation) {
  struct Case {
    const char* page;    // page 3's own entries
    const char* parent;  // the root's entries
    Indices indices;
    std::int64_t angle;
    const char* rotate;  // page 3's /Rotate afterwards
  };
  // The result is the current value plus the angle, brought into 0 to 359: 450 + 90 = 540 gives
  // 180, and 0 - 270 gives 90. An index listed twice adds the angle twice. The unreadable own
  // value counts as 0, so the result is 90 and not 180 + 90 = 270. In the last case the angle is a
  // multiple of 360 and the current value leaves 7, so the result is 7 even though the plain sum
  // does not fit in 64 bits.
  const Case cases[] = {
      {"", "/Rotate 90", {0}, 180, "270"},  // inherited, written on the page
      {"", "", {0}, -270, "90"},
      {"/Rotate 450", "", {0}, 90, "180"},  // the current value used unreduced
      {"/Rotate 270", "", {0}, 90, "0"},
      {"/Rotate 0", "", {0, 0}, 90, "180"},  // repeats turn again
      {"/Rotate 90", "", {0}, 360, "90"},    // written also when unchanged
      {"", "/Rotate 90", {0}, 0, "90"},
      {"/Rotate 90.0", "", {0}, -90, "0"},            // a whole real counts
      {"/Rotate (x)", "/Rotate 180", {0}, 90, "90"},  // an unreadable own value hides the ancestor's
      {"/Rotate 9223372036854775807", "", {0}, 9223372036854775800, "7"},  // no overflow
  };
  for (const Case& c : cases) {
    cos::Document doc =
        load_objects(obj(1, "<< /Type /Catalog /Pages 2 0 R >>") +
                     obj(2, "<< /Type /Pages /Kids [3 0 R 4 0 R] " + std::string(c.parent) + " >>") +
                     obj(3, "<< /Type /Page " + std::string(c.page) + " >>") + obj(4, "<< /Type /Page >>"));
    ASSERT_TRUE(rotate_pages(doc, c.indices, c.angle).ok()) << c.page << " " << c.angle;
    EXPECT_EQ(entry(doc, 3, "Rotate"), c.rotate) << c.page << " " << c.parent << " " << c.angle;
    // Page 4 was not asked for, so an inherited angle must not be written onto it.
    EXPECT_EQ(entry(doc, 4, "Rotate"), "-");
    // The first eight characters are the key and its space, so what is left is the bare value. The
    // root's angle must stay, because page 4 still inherits it.
    EXPECT_EQ(entry(doc, 2, "Rotate"), c.parent[0] ? std::string(c.parent).substr(8) : "-");  // parent kept
  }
}

TEST(RotatePages, AngleCheckedBeforeTheDocumentIsRead) {
  cos::Document no_tree = cos::Document::new_document();
  // Without /Root there is no page tree to find, so getting the angle's message proves that the
  // angle is checked first. With the valid angle 90 the same document fails on its missing tree
  // instead.
  no_tree.trailer_mut().remove("Root");
  for (const std::int64_t angle : {45, -1, 91, 135}) {
    const auto rotated = rotate_pages(no_tree, Indices{0}, angle);
    ASSERT_FALSE(rotated.ok());
    EXPECT_EQ(rotated.error().fmt(), "rotation must be a multiple of 90 degrees");
  }
  EXPECT_TRUE(rotate_pages(no_tree, Indices{0}, 90).error().is<Error::NoPageTree>());
  cos::Document doc = test::pages_document(2);
  // Index 1 exists and index 2 does not. Page 1 must not be turned before the bad index is found.
  EXPECT_EQ(rotate_pages(doc, Indices{1, 2}, 90).error(), Error::page_out_of_range(2));
  EXPECT_FALSE(doc.has_changes());
}

TEST(MovePages, TargetCountsAmongThePagesNotMoved) {
  // Pages A..E are objects 3..7.
  struct Case {
    Indices indices;
    std::uint64_t target;
    std::vector<std::uint32_t> order;
  };
  // With A and D taken out, B C E remain and target 1 lies between B and C. The moved pages go in
  // together in document order, so [3, 0] still puts A before D. Targets from the number of
  // remaining pages up to the page count of 5 all mean last.
  const Case cases[] = {
      {{3, 0}, 1, {4, 3, 6, 5, 7}},  // A B C D E, [3, 0] to 1: B A D C E
      {{3, 0}, 0, {3, 6, 4, 5, 7}},  // first
      {{3, 0}, 3, {4, 5, 7, 3, 6}},  // last
      {{3, 0}, 5, {4, 5, 7, 3, 6}},  // after the last page: last too
      {{0}, 4, {4, 5, 6, 7, 3}},     // last
      {{0}, 2, {4, 5, 3, 6, 7}},     // B C A D E
      {{0, 0}, 2, {4, 5, 3, 6, 7}},  // repeats once
      {{}, 0, {3, 4, 5, 6, 7}},      // no change of order
  };
  for (const Case& c : cases) {
    cos::Document doc = test::pages_document(5);
    ASSERT_TRUE(move_pages(doc, c.indices, c.target).ok());
    EXPECT_EQ(page_numbers(doc), c.order) << c.target;
    EXPECT_EQ(entry(doc, 2, "Count"), "5");
  }
}

// A page or a place past the end is refused with the missing page's text
// and leaves the document as it was: it is never taken as "last".
TEST(PageEdits, PlacesPastTheEndAreMissingPages) {
  struct Case {
    const char* name;
    std::function<base::Status<Error>(cos::Document&)> edit;
    const char* message;
  };
  // The new page's id is dropped here so that inserting and moving share one function type.
  const auto blank_at = [](std::uint64_t position) {
    return [position](cos::Document& d) -> base::Status<Error> {
      VL_CHECK(insert_blank_page(d, position, 612, 792));
      return base::ok_status<Error>();
    };
  };
  const auto move_to = [](Indices indices, std::uint64_t target) {
    // The indices and target are copied into the closure, because the parameters are gone by the
    // time the edit runs.
    return [indices, target](cos::Document& d) { return move_pages(d, indices, target); };
  };
  // Messages count pages from 1, so index 5 is page 6. The document has five pages: place 5 would
  // still be accepted as the end, and 6 is the first one refused. The largest target is 2^64 - 1,
  // and its page number no longer fits in 64 bits, so adding 1 in that type would wrap round to
  // page 0.
  const Case cases[] = {
      {"move a missing page", move_to({5}, 0), "page 6 does not exist"},
      {"move one place past the end", move_to({0}, 6), "page 7 does not exist"},
      {"move far past the end", move_to({0, 1}, 199), "page 200 does not exist"},
      {"move to the largest target", move_to({0}, 18446744073709551615u), "page 18446744073709551616 does not exist"},
      {"blank one place past the end", blank_at(6), "page 7 does not exist"},
      {"blank far past the end", blank_at(18446744073709551614u), "page 18446744073709551615 does not exist"},
  };
  for (const Case& c : cases) {
    cos::Document doc = test::pages_document(5);
    const base::Status<Error> refused = c.edit(doc);
    ASSERT_FALSE(refused.ok()) << c.name;
    EXPECT_EQ(refused.error().fmt(), c.message) << c.name;
    EXPECT_FALSE(doc.has_changes()) << c.name;
  }
}

TEST(InsertBlankPage, NewPageAtThePositionOrLast) {
  struct Case {
    std::uint64_t position;
    std::size_t index;  // where the new page lands in a three-page document
  };
  // A position equal to the page count, here 3, is valid and appends the page.
  const Case cases[] = {{0, 0}, {1, 1}, {3, 3}};
  for (const Case& c : cases) {
    cos::Document doc = test::pages_document(3);
    const auto added = insert_blank_page(doc, c.position, 595.28, 841.89);
    ASSERT_TRUE(added.ok());
    // Width and height become the upper right corner of /MediaBox, with the origin at 0 0. The
    // page has its own empty /Resources and no /Contents.
    EXPECT_EQ(text_of(doc, added->number), "<</Type /Page/Parent 2 0 R/MediaBox [0 0 595.28 841.89]/Resources <<>>>>");
    const std::vector<std::uint32_t> order = page_numbers(doc);
    // Stops the test if the page is missing, since the line below indexes up to element 3.
    ASSERT_EQ(order.size(), 4u);
    EXPECT_EQ(order[c.index], added->number);
    EXPECT_EQ(entry(doc, 2, "Count"), "4");
  }
}

}  // namespace
}  // namespace vl::organize
