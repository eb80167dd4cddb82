// Copying pages between documents, and registering the form fields and
// layers a copy brings.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "import/form_registration.hpp"
#include "import_support.hpp"
#include "organize/copy.hpp"

namespace vl::organize::import {
namespace {

using test::entry;
using test::expect_no_source_numbers;
using test::inlined_text;
using test::load_objects;
using test::obj;
using test::page_numbers;
using test::text_of;
using Indices = std::vector<std::uint64_t>;

// Pages 3, 4 and 5 under a root that gives them a media box, resources and
// a rotation; page 5 carries a comment (10) and a link to page 3 (11).
cos::Document three_pages(const std::string& page3_extra = "", const std::string& more = "") {
  // The inherited entries sit only on object 2, so a copied page keeps them only if they are
  // written onto the page itself. Page 4 has its own /Rotate 0, which takes precedence over the
  // root's 90. Objects passed in more must avoid the numbers used here: 1 to 5, 10, 11 and 20 to
  // 23.
  return load_objects(obj(1, "<< /Type /Catalog /Pages 2 0 R >>") +
                      obj(2,
                          "<< /Type /Pages /Kids [3 0 R 4 0 R 5 0 R] /Count 3 /MediaBox [0 0 200 300] "
                          "/Resources << /Font << /F 20 0 R >> >> /Rotate 90 >>") +
                      obj(3, "<< /Type /Page /Parent 2 0 R /Contents 21 0 R " + page3_extra + " >>") +
                      obj(4, "<< /Type /Page /Parent 2 0 R /Contents 22 0 R /Rotate 0 >>") +
                      obj(5, "<< /Type /Page /Parent 2 0 R /Contents 23 0 R /Annots [10 0 R 11 0 R] >>") +
                      obj(10, "<< /Type /Annot /Subtype /Text /Rect [0 0 9 9] /P 5 0 R /Contents (note) >>") +
                      obj(11, "<< /Type /Annot /Subtype /Link /Rect [0 0 9 9] /Dest [3 0 R /Fit] >>") +
                      obj(20, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>") +
                      obj(21, "<< /Length 0 >>\nstream\n\nendstream") +
                      obj(22, "<< /Length 0 >>\nstream\n\nendstream") +
                      obj(23, "<< /Length 0 >>\nstream\n\nendstream") + more);
}

TEST(CopyPages, PagesCarryWhatTheyInheritAndLeaveTheRest) {
  // /B and /StructParents tie a page to article threads and a structure tree of its own document,
  // and /Thumb and /PieceInfo are side data; none of them should travel. /Mark is no standard key
  // and shows that unknown entries do.
  const cos::Document source = three_pages("/B [30 0 R] /StructParents 1 /Thumb 31 0 R /PieceInfo << /X 1 >> /Mark 7",
                                           obj(30, "<< /Type /Bead >>") + obj(31, "<< /Thumb 1 >>"));
  cos::Document target = test::target_document();
  auto copied = copy_pages(target, source, Indices{0}, 0);
  ASSERT_TRUE(copied.ok()) << copied.error().fmt();
  ASSERT_EQ(copied->page_ids.size(), 1u);
  const cos::ObjectId page = copied->page_ids[0];
  EXPECT_EQ(page_numbers(target), std::vector<std::uint32_t>{page.number});
  // References are written out as the objects they name, so the check does not depend on the
  // number the font got in the target.
  EXPECT_EQ(inlined_text(target, target.object(page.number)->as_dict()->get("Resources")->clone()),
            "<</Font <</F <</Type /Font/Subtype /Type1/BaseFont /Helvetica>>>>>>");
  // A dash is how a missing entry reads.
  for (const char* key : {"B", "StructParents", "Thumb", "PieceInfo"}) EXPECT_EQ(entry(target, page.number, key), "-");
  EXPECT_EQ(entry(target, page.number, "Mark"), "7");
  EXPECT_EQ(entry(target, page.number, "MediaBox"), "[0 0 200 300]");
  EXPECT_EQ(entry(target, page.number, "Rotate"), "90");
  // The source's page tree root is object 2 and the target's is object 1, so the parent must be
  // set anew and not copied.
  EXPECT_EQ(entry(target, page.number, "Parent"), "1 0 R");
  // The map goes from the source page's number and generation to the new page.
  EXPECT_EQ(copied->page_map.at({3, 0}), page);
  expect_no_source_numbers(target);
}

TEST(CopyPages, RepeatedPagesShareContentAndHaveTheirOwnComments) {
  const cos::Document source = three_pages();
  cos::Document target = test::target_document();
  // The first and third results are copies of page 5 and the middle one is a copy of page 3.
  auto copied = copy_pages(target, source, Indices{2, 0, 2}, 0);
  ASSERT_TRUE(copied.ok()) << copied.error().fmt();
  const std::vector<cos::ObjectId>& ids = copied->page_ids;
  ASSERT_EQ(ids.size(), 3u);
  EXPECT_EQ(page_numbers(target), (std::vector<std::uint32_t>{ids[0].number, ids[1].number, ids[2].number}));
  // The map has room for one copy per source page. For a page copied twice it keeps the first,
  // here ids[0] and not ids[2].
  EXPECT_EQ(copied->page_map.at({5, 0}), ids[0]);
  // Content does not depend on the page that shows it, so both copies name the same stream.
  EXPECT_EQ(entry(target, ids[0].number, "Contents"), entry(target, ids[2].number, "Contents"));
  // An annotation names its page in /P and so can belong to one page only, which is why each copy
  // needs a list with annotations of its own.
  EXPECT_NE(entry(target, ids[0].number, "Annots"), entry(target, ids[2].number, "Annots"));
  for (const cos::ObjectId page : {ids[0], ids[2]}) {
    const cos::Object::Array& annots = *target.object(page.number)->as_dict()->get_array("Annots");
    ASSERT_EQ(annots.size(), 2u);
    // Each comment names the copy it lies on; the link jumps to page 3's copy.
    EXPECT_EQ(entry(target, annots[0].as_reference()->number, "P"), page.fmt());
    // In the first copy this link points to a page that comes later in the request. Destinations
    // can therefore be settled only once the new ids of all requested pages are known.
    EXPECT_EQ(entry(target, annots[1].as_reference()->number, "Dest"), "[" + ids[1].fmt() + " /Fit]");
  }
  expect_no_source_numbers(target);
}

TEST(CopyPages, PositionsIndicesAndStrayAnnotations) {
  // The list mixes a dictionary written in place, a plain number and a reference to object 99,
  // which does not exist.
  const cos::Document source = three_pages("/Annots [<< /Subtype /Text /Rect [0 0 1 1] >> 5 99 0 R]");
  {
    cos::Document target = test::pages_document(3);
    // A position past the end appends: with three pages, 10 acts like 3.
    auto copied = copy_pages(target, source, Indices{1}, 10);
    ASSERT_TRUE(copied.ok());
    EXPECT_EQ(page_numbers(target), (std::vector<std::uint32_t>{3, 4, 5, copied->page_ids[0].number}));
    copied = copy_pages(target, source, Indices{1}, 0);
    ASSERT_TRUE(copied.ok());
    EXPECT_EQ(page_numbers(target).front(), copied->page_ids[0].number);
  }
  {
    cos::Document target = test::pages_document(3);
    const std::vector<std::uint32_t> before = target.object_numbers();
    // Index 0 is valid and index 7 is not. The indices have to be checked before anything is
    // written, or the copy of the first page would stay in the target after the refusal.
    auto refused = copy_pages(target, source, Indices{0, 7}, 0);
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().fmt(), "page 8 does not exist");
    EXPECT_EQ(target.object_numbers(), before);
  }
  {
    // An annotation written in place gets an object of its own; a number
    // is dropped; a dangling reference becomes a null object.
    cos::Document target = test::target_document();
    auto copied = copy_pages(target, source, Indices{0}, 0);
    ASSERT_TRUE(copied.ok());
    const cos::Object::Array& annots = *target.object(copied->page_ids[0].number)->as_dict()->get_array("Annots");
    // Three entries went in and two came out, because the number 5 is dropped.
    ASSERT_EQ(annots.size(), 2u);
    // The annotation had no /P, and the copy is given one that names its new page.
    EXPECT_EQ(text_of(target, annots[0].as_reference()->number),
              "<</Subtype /Text/Rect [0 0 1 1]/P " + copied->page_ids[0].fmt() + ">>");
    EXPECT_EQ(text_of(target, annots[1].as_reference()->number), "null");
  }
}

// Page 3 holds a widget of a field with two widgets (the other, 13, on page
// 4) and a text field merged with its only widget (14).
cos::Document form_pages() {
  // The source catalog has no /AcroForm, so a field can be found only from its widgets: 12 leads
  // to field 15 through /Parent, and 14 is field and widget in one.
  return three_pages("/Annots [12 0 R 14 0 R]",
                     obj(12, "<< /Type /Annot /Subtype /Widget /Rect [0 0 9 9] /Parent 15 0 R /P 3 0 R >>") +
                         obj(13, "<< /Type /Annot /Subtype /Widget /Rect [9 9 19 19] /Parent 15 0 R /P 4 0 R >>") +
                         obj(14, "<< /Type /Annot /Subtype /Widget /FT /Tx /T (alone) /Rect [0 0 9 9] >>") +
                         obj(15, "<< /FT /Btn /T (both) /Kids [12 0 R 13 0 R] >>"));
}

TEST(CopyPages, FormFieldsComeWithTheirWidgetsOnly) {
  const cos::Document source = form_pages();
  cos::Document target = test::target_document();
  // The same page is taken twice, to show what happens to a field when its widgets are repeated.
  auto copied = copy_pages(target, source, Indices{0, 0}, 0);
  ASSERT_TRUE(copied.ok()) << copied.error().fmt();
  const cos::ObjectId field = copied->object_map.at({15, 0});
  const cos::ObjectId alone = copied->object_map.at({14, 0});
  // The repeat gave the field a second widget; page 4's widget stayed home.
  const cos::Object::Array& kids = *target.object(field.number)->as_dict()->get_array("Kids");
  // Both kids are copies of widget 12, one for each new page. Widget 13 lies on page 4, which was
  // not asked for, so neither the kids nor the object map may hold it.
  ASSERT_EQ(kids.size(), 2u);
  EXPECT_FALSE(copied->object_map.contains({13, 0}));
  const auto annots_of = [&](cos::ObjectId page) {
    // The return type is a plain value, so the caller gets a copy of the array that no longer
    // depends on the object pointer.
    return *target.object(page.number)->as_dict()->get_array("Annots");
  };
  EXPECT_EQ(annots_of(copied->page_ids[0]), (cos::Object::Array{kids[0], alone}));
  // The second page has its own widget of the shared field but lists the same object for the
  // merged one. A second copy of that would be a second field with the name "alone".
  EXPECT_EQ(annots_of(copied->page_ids[1]), (cos::Object::Array{kids[1], alone}));
  // One object can name only one page, and the last copy made wins.
  EXPECT_EQ(entry(target, alone.number, "P"), copied->page_ids[1].fmt());
  const std::optional<cos::ObjectId> form =
      target.object(target.root_id()->number)->as_dict()->get_reference("AcroForm");
  ASSERT_TRUE(form);
  // The form is created in the target and lists the two root fields once each, although the page
  // was copied twice. Widgets below a field are not listed.
  EXPECT_EQ(text_of(target, form->number), "<</Fields [" + field.fmt() + " " + alone.fmt() + "]>>");
  expect_no_source_numbers(target);
}

TEST(MergeFields, ListsEachRootFieldOnce) {
  // The form is compared with its references written out, so new object numbers do not matter.
  // Object 40 is compared as it stands, to show whether an existing array was edited.
  struct Case {
    const char* what;
    std::string catalog_extra;
    std::string objects;
    const char* source_form;  // the source catalog's /AcroForm
    const char* form;         // the form as PDF text afterwards (references inlined)
    const char* fields;       // what object 40 holds afterwards
  };
  // The source's defaults are taken only when the target has no form. With one present, /DA and
  // /NeedAppearances of the source are ignored, even where the target lacks them, as in the last
  // case. /CO is never taken over. The last case also keeps the old entry 7 ahead of the new
  // fields.
  const Case cases[] = {
      {"no form: a new form object with the fields", "", "", "<< /Fields [] >>", "<</Fields [<</T (a)>> <</T (b)>>]>>",
       "[7]"},
      {"no form: a new form takes the source's defaults, its fonts copied", "", "",
       "<< /DA (/Helv 0 Tf) /DR << /Font << /Helv 20 0 R >> >> /NeedAppearances true /Q 1 /CO [] >>",
       "<</DA (/Helv 0 Tf)/DR <</Font <</Helv <</Type /Font>>>>>>/NeedAppearances true/Q 1"
       "/Fields [<</T (a)>> <</T (b)>>]>>",
       "[7]"},
      {"a form in the catalog moves into an object of its own, keeping its own defaults",
       "/AcroForm << /DA (/Helv 0 Tf) >>", "", "<< /DA (/Cour 0 Tf) /NeedAppearances true >>",
       "<</DA (/Helv 0 Tf)/Fields [<</T (a)>> <</T (b)>>]>>", "[7]"},
      {"fields given by reference become a direct array, the old array stays", "/AcroForm 41 0 R",
       obj(41, "<< /Fields 40 0 R >>"), "<< /DA (/Cour 0 Tf) >>", "<</Fields [7 <</T (a)>> <</T (b)>>]>>", "[7]"},
  };
  for (const Case& c : cases) {
    const cos::Document source =
        test::pages_document(1, obj(20, "<< /Type /Font >>"), std::string("/AcroForm ") + c.source_form);
    cos::Document target = test::pages_document(
        1, obj(30, "<< /T (a) >>") + obj(31, "<< /T (b) >>") + obj(40, "[7]") + c.objects, c.catalog_extra);
    // The state is filled by hand in place of a real copy, and field 30 is entered twice. It must
    // be listed once, at its first position, giving (a) and then (b).
    CopyState state(source);
    state.root_fields = {{30, 0}, {31, 0}, {30, 0}};
    ASSERT_TRUE(merge_fields(target, state).ok()) << c.what;
    EXPECT_EQ(inlined_text(target, target.object(1)->as_dict()->get("AcroForm")->clone()), c.form) << c.what;
    // The catalog must name the form by reference in each case, whether the form was missing,
    // written in place or already an object.
    EXPECT_TRUE(target.object(1)->as_dict()->get("AcroForm")->as_reference()) << c.what;
    // Object 40 still reads [7] even where it served as the field list, so another user of that
    // array would see no change.
    EXPECT_EQ(text_of(target, 40), c.fields) << c.what;
  }
}

TEST(MergeLayers, CopiedLayersKeepTheirDefaultState) {
  struct Case {
    const char* what;
    std::string source_properties;  // the source catalog's /OCProperties
    std::string target_extra;       // extra target catalog entries
    const char* expected;           // the target's /OCProperties afterwards
  };
  // A layer is on unless the source's default configuration lists it under /OFF. In the last case
  // the target already lists 30, so that layer is neither added again nor given a state or a place
  // in the order. Only 31 is new: it joins /OCGs and /Order at the end and goes under /OFF,
  // because its source 21 is off.
  const Case cases[] = {
      {"off in the source: off and in the order", "<< /OCGs [20 0 R 21 0 R] /D << /OFF [20 0 R] >> >>", "",
       "<</OCGs [30 0 R 31 0 R]/D <</ON [31 0 R]/OFF [30 0 R]/Order [30 0 R 31 0 R]>>>>"},
      {"no default configuration: on", "<< /OCGs [20 0 R 21 0 R] >>", "",
       "<</OCGs [30 0 R 31 0 R]/D <</ON [30 0 R 31 0 R]/OFF []/Order [30 0 R 31 0 R]>>>>"},
      {"existing layers and configuration stay first", "<< /D << /OFF [21 0 R] >> >>",
       "/OCProperties << /OCGs [32 0 R 30 0 R] /D << /Order [32 0 R] /BaseState /ON >> >>",
       "<</OCGs [32 0 R 30 0 R 31 0 R]/D <</Order [32 0 R 31 0 R]/BaseState /ON/ON []/OFF [31 0 R]>>>>"},
  };
  for (const Case& c : cases) {
    const cos::Document source = test::pages_document(1, obj(20, "<< /Type /OCG >>") + obj(21, "<< /Type /OCG >>"),
                                                      "/OCProperties " + c.source_properties);
    cos::Document target = test::pages_document(1, "", c.target_extra);
    // Each pair is the layer in the source and its copy in the target. The state is looked up
    // under the first id and written under the second, so 20 being off puts 30 under /OFF.
    const std::vector<std::pair<cos::ObjectId, cos::ObjectId>> layers{{{20, 0}, {30, 0}}, {{21, 0}, {31, 0}}};
    ASSERT_TRUE(merge_layers(target, source, layers).ok()) << c.what;
    EXPECT_EQ(entry(target, 1, "OCProperties"), c.expected) << c.what;
  }
}

}  // namespace
}  // namespace vl::organize::import
