// Merging identical resource objects.
#include "organize/dedupe.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "import_support.hpp"

namespace vl::organize::dedupe {
namespace {

using test::load_objects;
using test::obj;
using test::text_of;

// Offers the whole document as candidates, catalog and pages included, so the tests also show
// which kinds of object are left alone. Each number is paired with its current generation, since
// an id needs both.
std::vector<cos::ObjectId> every_object(const cos::Document& document) {
  std::vector<cos::ObjectId> ids;
  for (const std::uint32_t n : document.object_numbers()) ids.push_back({n, document.generation(n)});
  return ids;
}

// A page (3) whose resources name the objects of `xobjects` and `fonts`.
std::string page_using(const std::string& resources) {
  // Objects 1 to 3 are taken, so callers number their own from 4 up. The resources are written
  // directly into the page, which lets a test read the rewritten references from its /Resources
  // entry.
  return obj(1, "<< /Type /Catalog /Pages 2 0 R >>") + obj(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>") +
         obj(3, "<< /Type /Page /Parent 2 0 R /Resources << " + resources + " >> >>");
}

// Two calls with the same extra entries and data differ in nothing but the object number, which is
// what makes their results duplicates. /Length is taken from the data, so it fits the stream.
std::string image(int number, const std::string& extra, const std::string& data) {
  return obj(number, "<< /Subtype /Image /Width 1 /Height 1 " + extra + " /Length " + std::to_string(data.size()) +
                         " >>\nstream\n" + data + "\nendstream");
}

TEST(Dedupe, MergesIdenticalResources) {
  struct Case {
    const char* what;
    std::string objects;
    // Counts the objects merged away, not the groups: three identical fonts give 2.
    std::uint64_t merged;
    std::string page_resources;  // page 3's /Resources afterwards ("" when not checked)
  };
  const std::string font = "/Type /Font /Subtype /Type1 /BaseFont /Helvetica";
  // The survivor in these rows is the lowest number of its group. Merging can make further objects
  // equal: once descriptor 21 has joined 20, fonts 10 and 11 name the same one and merge too,
  // giving 2. In the /ExtGState chain 41 joins 40, 13 and 14 join 12, and 16 joins 15, giving 4.
  // Stream data is compared together with its dictionary, so equal bytes under another /Filter
  // stay apart, while a /Length of 31 0 R that resolves to 1 equals a direct 1.
  const Case cases[] = {
      {"nothing identical", page_using("/XObject << /A 12 0 R /B 30 0 R >>") + image(12, "", "x") + image(30, "", "y"),
       0, "<</XObject <</A 12 0 R/B 30 0 R>>>>"},
      {"two identical images",
       page_using("/XObject << /A 12 0 R /B 30 0 R >>") + image(12, "", "x") + image(30, "", "x"), 1,
       "<</XObject <</A 12 0 R/B 12 0 R>>>>"},
      {"the same bytes under another filter",
       page_using("/XObject << /A 12 0 R /B 30 0 R >>") + image(12, "", "x") + image(30, "/Filter /AHx", "x"), 0, ""},
      {"three identical objects",
       page_using("/Font << /A 10 0 R /B 11 0 R /C 12 0 R >>") + obj(10, "<< " + font + " >>") +
           obj(11, "<< " + font + " >>") + obj(12, "<< " + font + " >>"),
       2, "<</Font <</A 10 0 R/B 10 0 R/C 10 0 R>>>>"},
      {"fonts equal once their descriptors merged",
       page_using("/Font << /A 10 0 R /B 11 0 R >>") + obj(10, "<< " + font + " /FontDescriptor 20 0 R >>") +
           obj(11, "<< " + font + " /FontDescriptor 21 0 R >>") + obj(20, "<< /Type /FontDescriptor /Flags 32 >>") +
           obj(21, "<< /Type /FontDescriptor /Flags 32 >>"),
       2, "<</Font <</A 10 0 R/B 10 0 R>>>>"},
      // 41 joins 40, so 12 equals 13, which 14 joined before: 15 (naming 14)
      // must be compared afresh to find it equals 16 (naming 12).
      {"a merge that reaches objects through an earlier one",
       page_using("/ExtGState << /A 15 0 R /B 16 0 R >>") + obj(12, "<< /Type /ExtGState /Z 41 0 R >>") +
           obj(13, "<< /Type /ExtGState /Z 40 0 R >>") + obj(14, "<< /Type /ExtGState /Z 40 0 R >>") +
           obj(15, "<< /Type /ExtGState /W 14 0 R >>") + obj(16, "<< /Type /ExtGState /W 12 0 R >>") +
           obj(40, "<< /Type /ExtGState /CA 1 >>") + obj(41, "<< /Type /ExtGState /CA 1 >>"),
       4, "<</ExtGState <</A 15 0 R/B 15 0 R>>>>"},
      {"entries in another order",
       page_using("/ExtGState << /A 10 0 R /B 11 0 R >>") + obj(10, "<< /Type /ExtGState /CA 0.5 /ca 0.5 >>") +
           obj(11, "<< /ca 0.5 /Type /ExtGState /CA 0.5 >>"),
       1, "<</ExtGState <</A 10 0 R/B 10 0 R>>>>"},
      {"a length given by reference",
       page_using("/XObject << /A 12 0 R /B 30 0 R >>") +
           obj(12, "<< /Subtype /Image /Length 31 0 R >>\nstream\nx\nendstream") + obj(31, "1") +
           obj(30, "<< /Subtype /Image /Length 1 >>\nstream\nx\nendstream"),
       1, "<</XObject <</A 12 0 R/B 12 0 R>>>>"},
      {"a real is never an integer",
       page_using("/ExtGState << /A 10 0 R /B 11 0 R >>") + obj(10, "<< /Type /ExtGState /LW 1.0 >>") +
           obj(11, "<< /Type /ExtGState /LW 1 >>"),
       0, ""},
      {"identical pages and comments stay apart",
       obj(1, "<< /Type /Catalog /Pages 2 0 R >>") + obj(2, "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 >>") +
           obj(3, "<< /Type /Page /Parent 2 0 R /Annots [10 0 R] >>") +
           obj(4, "<< /Type /Page /Parent 2 0 R /Annots [11 0 R] >>") +
           obj(10, "<< /Subtype /Text /Rect [0 0 1 1] >>") + obj(11, "<< /Subtype /Text /Rect [0 0 1 1] >>"),
       0, ""},
      {"resource dictionaries held as objects merge",
       obj(1, "<< /Type /Catalog /Pages 2 0 R >>") + obj(2, "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 >>") +
           obj(3, "<< /Type /Page /Parent 2 0 R /Resources 10 0 R >>") +
           obj(4, "<< /Type /Page /Parent 2 0 R /Resources 11 0 R >>") + obj(10, "<< /ProcSet [/PDF] >>") +
           obj(11, "<< /ProcSet [/PDF] >>"),
       1, "10 0 R"},
  };
  for (const Case& c : cases) {
    cos::Document document = load_objects(c.objects);
    EXPECT_EQ(dedupe_objects(document, every_object(document), false), c.merged) << c.what;
    // A pass that merges nothing must not mark the document as changed.
    if (c.merged == 0) {
      EXPECT_FALSE(document.has_changes()) << c.what;
    }
    if (!c.page_resources.empty()) {
      // The entry is compared as written, without following a reference, so the last row can
      // expect "10 0 R".
      EXPECT_EQ(test::entry(document, 3, "Resources"), c.page_resources) << c.what;
    }
  }
}

TEST(Dedupe, MergedAwayObjectsAreDeleted) {
  cos::Document document =
      load_objects(page_using("/XObject << /A 12 0 R /B 30 0 R >>") + image(12, "", "x") + image(30, "", "x"));
  ASSERT_EQ(dedupe_objects(document, every_object(document), false), 1u);
  // A deleted object still yields a pointer, to a null object; the test asks the object, not the
  // pointer.
  EXPECT_TRUE(document.object(30)->is_null());
  EXPECT_FALSE(document.object(12)->is_null());
}

TEST(Dedupe, OthersSurviveButStay) {
  const std::string font = "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>";
  cos::Document document = load_objects(page_using("/Font << /A 10 0 R /B 11 0 R /C 40 0 R >>") + obj(10, font) +
                                        obj(11, font) + obj(40, font));
  // Only font 40 is offered, as if it had just been added to a document that already held 10 and
  // 11.
  const std::vector<cos::ObjectId> inserted{{40, 0}};
  EXPECT_EQ(dedupe_objects(document, inserted, true), 1u);
  // 10 and 11 are equal but were not offered, so they stay apart. Page 3 was not offered either,
  // so its references are not rewritten: /C still names 40 although 40 is gone. An object that
  // refers to candidates has to be in the list itself to follow a merge.
  EXPECT_EQ(test::entry(document, 3, "Resources"), "<</Font <</A 10 0 R/B 11 0 R/C 40 0 R>>>>");
  EXPECT_TRUE(document.object(40)->is_null());
  // Shows that 10 and 11 really are identical, so it was the list and not their content that kept
  // them apart.
  EXPECT_EQ(text_of(document, 11), text_of(document, 10));
}

// A combination's objects are stored in the change table: those it alone
// holds are rewritten where they lie, and one a reader still holds is
// copied, the reader's own left as it was.
TEST(Dedupe, ObjectsTheDocumentAloneHoldsAreRewrittenWhereTheyLie) {
  cos::Document document = load_objects(page_using("/XObject << /A 12 0 R /B 30 0 R >>") + image(12, "", "x") +
                                        image(30, "", "x") + obj(4, "<< /Refs [30 0 R] >>"));
  // Storing a copy of each object back under its own id is what moves it into the change table.
  for (const cos::ObjectId id : every_object(document))
    document.set_object(id.number, id.generation, *document.object(id.number));
  // A raw pointer on purpose: it takes no share in the object, so the document remains the sole
  // holder of page 3. Keeping the ObjectPtr here would make the test a second reader, and the page
  // would be copied instead. The address is only compared later, never followed.
  const cos::Object* page = document.object(3).get();
  // This one does hold object 4, which makes it the case that must be copied.
  const cos::Document::ObjectPtr reader = document.object(4);

  ASSERT_EQ(dedupe_objects(document, every_object(document), false), 1u);
  // The same address with new content means the page was rewritten in place.
  EXPECT_EQ(document.object(3).get(), page);
  EXPECT_EQ(test::entry(document, 3, "Resources"), "<</XObject <</A 12 0 R/B 12 0 R>>>>");
  // The reader still sees the old reference to 30, while the document's own object 4 now names 12.
  EXPECT_EQ(test::serialize(*reader), "<</Refs [30 0 R]>>");
  EXPECT_EQ(text_of(document, 4), "<</Refs [12 0 R]>>");
}

// Thousands of objects are scanned in ranges on several threads: a resource
// dictionary in one range makes objects in others eligible, and duplicates
// in different ranges merge.
TEST(Dedupe, ManyObjectsMergeAcrossTheScansRanges) {
  // Objects 10 to 9009, below kStates, so the two number ranges can't collide. Fonts 0 and 4500,
  // for example, are objects 10 and 4510 and both use /B0.
  constexpr int kFonts = 9000;    // fonts i and i + kFonts / 2 are identical
  constexpr int kStates = 20000;  // past the fonts
  std::string fonts;
  std::string states;
  std::string objects;
  for (int i = 0; i < kFonts; ++i) {
    fonts += "/F" + std::to_string(i) + " " + std::to_string(10 + i) + " 0 R ";
    objects += obj(10 + i, "<< /Type /Font /Subtype /Type1 /BaseFont /B" + std::to_string(i % (kFonts / 2)) + " >>");
  }
  // Plain dictionaries, eligible only because the page's resources name
  // them, far from the page in the object order.
  for (int i = 0; i < 4; ++i) {
    states += "/G" + std::to_string(i) + " " + std::to_string(kStates + i) + " 0 R ";
    // Values 0, 1, 0, 1: 20002 repeats 20000 and 20003 repeats 20001, which gives two merges.
    objects += obj(kStates + i, "<< /LW " + std::to_string(i % 2) + " >>");
  }
  cos::Document document =
      load_objects(page_using("/Font << " + fonts + ">> /ExtGState << " + states + ">>") + objects);
  // 4500 fonts and 2 states, so 4502. A failure stops here, before the loop reports thousands of
  // wrong references.
  ASSERT_EQ(dedupe_objects(document, every_object(document), false), static_cast<std::uint64_t>(kFonts / 2 + 2));
  const cos::Document::ObjectPtr page = document.object(3);
  // Refers into the object that page holds, so page must outlive it. Both are fetched after the
  // merge and so show the rewritten references.
  const cos::Dictionary& resources = *page->as_dict()->get_dict("Resources");
  for (int i = 0; i < kFonts; ++i) {
    const std::optional<cos::ObjectId> font = resources.get_dict("Font")->get_reference("F" + std::to_string(i));
    ASSERT_TRUE(font) << i;
    // The lower number of each pair survives: /F4500 must name object 10, as /F0 does.
    EXPECT_EQ(font->number, static_cast<std::uint32_t>(10 + i % (kFonts / 2))) << i;
  }
  EXPECT_NE(test::entry(document, 3, "Resources").find("/G2 20000 0 R/G3 20001 0 R"), std::string::npos);
  // The last font, object 9009, was a copy of 4509.
  EXPECT_TRUE(document.object(10 + kFonts - 1)->is_null());
}

}  // namespace
}  // namespace vl::organize::dedupe
