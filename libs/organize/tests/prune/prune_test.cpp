// Pruning the /XObject entries no page content draws.
#include "organize/prune.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "import_support.hpp"
#include "organize/import.hpp"

namespace vl::organize::prune {
namespace {

using test::entry;
using test::load_objects;
using test::obj;
using test::text_of;

// Pages 3.. (one per entry given, each with /Parent 2), the root carrying
// root_extra; further objects as given.
cos::Document pages_with(const std::vector<std::string>& pages, const std::string& objects,
                         const std::string& root_extra = "") {
  // Objects 1 and 2 are the catalog and the page tree root, so two pages become 3 and 4. Further
  // objects must keep clear of those numbers; the tests start theirs at 10, which leaves room for
  // seven pages.
  std::string kids;
  std::string text;
  for (std::size_t i = 0; i < pages.size(); ++i) {
    const int number = 3 + static_cast<int>(i);
    kids += std::to_string(number) + " 0 R ";
    text += obj(number, "<< /Type /Page /Parent 2 0 R " + pages[i] + " >>");
  }
  // Text in root_extra lands in object 2, the parent of every page, so /Resources given there is
  // inherited by a page that has none.
  return load_objects(
      obj(1, "<< /Type /Catalog /Pages 2 0 R >>") +
      obj(2, "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages.size()) + " " + root_extra + " >>") +
      text + objects);
}

std::string content(int number, const std::string& text) {
  return obj(number, "<< /Length " + std::to_string(text.size()) + " >>\nstream\n" + text + "\nendstream");
}

// With dict left empty the form has no /Resources, and its names are looked up in the dictionary
// of whatever invokes it.
std::string form(int number, const std::string& dict, const std::string& text) {
  return obj(number, "<< /Type /XObject /Subtype /Form /BBox [0 0 1 1] " + dict + " /Length " +
                         std::to_string(text.size()) + " >>\nstream\n" + text + "\nendstream");
}

// Three images, 50..52.
const std::string kImages = obj(50, "<< /Subtype /Image /Width 1 /Height 1 /Length 0 >>\nstream\n\nendstream") +
                            obj(51, "<< /Subtype /Image /Width 1 /Height 1 /Length 0 >>\nstream\n\nendstream") +
                            obj(52, "<< /Subtype /Image /Width 1 /Height 1 /Length 0 >>\nstream\n\nendstream");
// Object 40 is a whole resource dictionary with /XObject inline. Object 41 in later cases is the
// /XObject dictionary itself, so a check there reads a single name such as A.
const std::string kShared = obj(40, "<< /XObject << /A 50 0 R /B 51 0 R /C 52 0 R >> >>");

// Each case prunes its own document in place, then compares the number of entries removed in the
// whole document and the PDF text of one entry. Where that entry is a single name of object 41,
// only the count of 0 proves the other names stayed too.
TEST(Prune, RemovesOnlyWhatNothingDraws) {
  struct Case {
    const char* what;
    std::vector<std::string> pages;
    std::string objects;
    std::uint64_t removed;
    std::uint32_t checked;  // this object's entry afterwards
    const char* key;
    const char* expected;
  };
  const std::string xobjects = "/XObject << /A 50 0 R /B 51 0 R >>";
  // With 40 shared, page 3 draws A and page 4 draws B, so C goes and the count is 1. Once object
  // 12 fails to decode, page 3 might draw anything, so C stays although page 4 reads well. In the
  // operand case the string (A) and the bare Do name nothing, so A goes and B stays.
  const Case cases[] = {
      {"resources without XObject: nothing read",
       {"/Resources << /Font << >> >> /Contents 10 0 R"},
       content(10, "/A Do"),
       0,
       3,
       "Resources",
       "<</Font <<>>>>"},
      {"content drawing nothing keeps the dictionary",
       {"/Resources << " + xobjects + " >> /Contents 10 0 R"},
       kImages + content(10, "0 0 m"),
       0,
       3,
       "Resources",
       "<</XObject <</A 50 0 R/B 51 0 R>>>>"},
      {"one dictionary shared by two pages keeps what either draws",
       {"/Resources 40 0 R /Contents 10 0 R", "/Resources 40 0 R /Contents 11 0 R"},
       kImages + kShared + content(10, "/A Do") + content(11, "q /B Do Q"),
       1,
       40,
       "XObject",
       "<</A 50 0 R/B 51 0 R>>"},
      {"a stream that does not decode keeps it whole for every page",
       {"/Resources 40 0 R /Contents [10 0 R 12 0 R]", "/Resources 40 0 R /Contents 11 0 R"},
       kImages + kShared + content(10, "/A Do") + content(11, "/B Do") +
           obj(12, "<< /Filter /FlateDecode /Length 3 >>\nstream\nbad\nendstream"),
       0,
       40,
       "XObject",
       "<</A 50 0 R/B 51 0 R/C 52 0 R>>"},
      {"a Type3 font drawing with the page's resources keeps it whole",
       {"/Resources << " + xobjects + " /Font << /T3 60 0 R >> >> /Contents 10 0 R"},
       kImages + content(10, "/A Do") + obj(60, "<< /Type /Font /Subtype /Type3 >>"),
       0,
       3,
       "Resources",
       "<</XObject <</A 50 0 R/B 51 0 R>>/Font <</T3 60 0 R>>>>"},
      {"a form without resources draws with the invoking dictionary",
       {"/Resources << /XObject << /F 70 0 R /A 50 0 R /B 51 0 R >> >> /Contents 10 0 R"},
       kImages + content(10, "/F Do") + form(70, "", "/B Do"),
       1,
       3,
       "Resources",
       "<</XObject <</F 70 0 R/B 51 0 R>>>>"},
      {"a form's own inline dictionary is pruned in its stream dictionary",
       {"/Resources << /XObject << /F 70 0 R >> >> /Contents 10 0 R"},
       kImages + content(10, "/F Do") + form(70, "/Resources << " + xobjects + " >>", "/B Do /Missing Do"),
       1,
       70,
       "Resources",
       "<</XObject <</B 51 0 R>>>>"},
      {"operands that are no names are passed over",
       {"/Resources << " + xobjects + " >> /Contents 10 0 R"},
       kImages + content(10, "(A) Do Do /B Do"),
       1,
       3,
       "Resources",
       "<</XObject <</B 51 0 R>>>>"},
      {"an image only an annotation's appearance draws stays",
       {"/Resources 40 0 R /Contents 10 0 R /Annots [80 0 R]"},
       kImages + kShared + content(10, "/A Do") + obj(80, "<< /Subtype /Stamp /Rect [0 0 1 1] /AP << /N 81 0 R >> >>") +
           form(81, "/Resources 40 0 R", "/C Do"),
       0,
       40,
       "XObject",
       "<</A 50 0 R/B 51 0 R/C 52 0 R>>"},
      {"... also through the appearance's own forms and a button's icon",
       {"/Resources << /XObject 41 0 R >> /Contents 10 0 R /Annots [80 0 R]"},
       kImages + obj(41, "<< /A 50 0 R /B 51 0 R /C 52 0 R >>") + content(10, "/A Do") +
           obj(80, "<< /Subtype /Widget /Rect [0 0 1 1] /AP << /N << /On 81 0 R >> >> /MK << /I 82 0 R >> >>") +
           form(81, "/Resources << /XObject << /G 83 0 R >> >>", "/G Do") +
           form(83, "/Resources << /XObject 41 0 R >>", "/B Do") + form(82, "", "0 0 m"),
       0,
       41,
       "A",
       "50 0 R"},
      {"a pattern drawing with the page's dictionary keeps it whole",
       {"/Resources << /XObject 41 0 R /Pattern << /P 90 0 R >> >> /Contents 10 0 R"},
       kImages + obj(41, "<< /A 50 0 R /B 51 0 R >>") + content(10, "/A Do") +
           form(90, "/PatternType 1 /Resources << /XObject 41 0 R >>", "/B Do"),
       0,
       41,
       "B",
       "51 0 R"},
      {"a soft mask drawing with the page's dictionary keeps it whole",
       {"/Resources << /XObject 41 0 R /ExtGState << /G << /SMask << /G 91 0 R >> >> >> >> /Contents 10 0 R"},
       kImages + obj(41, "<< /A 50 0 R /B 51 0 R >>") + content(10, "/A Do") +
           form(91, "/Resources << /XObject 41 0 R >>", "/B Do"),
       0,
       41,
       "B",
       "51 0 R"},
      {"inherited inline dictionaries stay; inherited referenced ones are pruned",
       {"/Contents 10 0 R", "/Contents 11 0 R"},
       kImages + content(10, "/A Do") + content(11, "/A Do"),
       0,
       2,
       "Resources",
       "<</XObject <</A 50 0 R/B 51 0 R>>>>"},
  };
  for (const Case& c : cases) {
    // The title doubles as a switch: rfind from position 0 matches only a prefix, and a title
    // starting with "inherited" puts /Resources on the page tree root. Reworded, it would load a
    // document without resources, and the check on object 2 would get "-".
    const bool inherits = std::string(c.what).rfind("inherited", 0) == 0;
    cos::Document document = pages_with(c.pages, c.objects, inherits ? "/Resources << " + xobjects + " >>" : "");
    auto removed = prune_unused_xobjects(document);
    ASSERT_TRUE(removed.ok()) << c.what;
    EXPECT_EQ(*removed, c.removed) << c.what;
    EXPECT_EQ(entry(document, c.checked, c.key), c.expected) << c.what;
  }
}

// Both pages inherit /Resources from the root and so reach object 41. Page 3 draws A and page 4
// draws C, so only B goes, and it counts once although two pages share the dictionary.
TEST(Prune, InheritedReferencedDictionaryCountsEveryPageBelow) {
  cos::Document document =
      pages_with({"/Contents 10 0 R", "/Contents 11 0 R"},
                 kImages + obj(41, "<< /A 50 0 R /B 51 0 R /C 52 0 R >>") + content(10, "/A Do") + content(11, "/C Do"),
                 "/Resources << /XObject 41 0 R >>");
  auto removed = prune_unused_xobjects(document);
  ASSERT_TRUE(removed.ok());
  EXPECT_EQ(*removed, 1u);
  EXPECT_EQ(text_of(document, 41), "<</A 50 0 R/C 52 0 R>>");
}

TEST(Prune, DepthAndSelfCallingForms) {
  // Forms 70..79 each invoke the next; the page invokes 70 (depth 1), so 78
  // is read at depth 9 no more and its dictionary stays whole.
  std::string chain;
  // Every form has its own inline dictionary whose /Unused points at the same image 50, so the
  // count is of entries, not of images. Form 79 names object 80, which the file does not hold;
  // reading stops before it gets there.
  for (int i = 0; i < 10; ++i) {
    chain +=
        form(70 + i, "/Resources << /XObject << /N " + std::to_string(71 + i) + " 0 R /Unused 50 0 R >> >>", "/N Do");
  }
  cos::Document nested = pages_with({"/Resources << /XObject << /F 70 0 R /Unused 50 0 R >> >> /Contents 10 0 R"},
                                    kImages + content(10, "/F Do") + chain);
  auto removed = prune_unused_xobjects(nested);
  ASSERT_TRUE(removed.ok());
  // The page and forms 70..77 lose /Unused; 78 (depth 9) keeps it.
  EXPECT_EQ(*removed, 9u);
  // 70 is depth 1, so 77 is depth 8 and 78 depth 9: the two checks stand on either side of the
  // limit.
  EXPECT_EQ(entry(nested, 77, "Resources"), "<</XObject <</N 78 0 R>>>>");
  EXPECT_EQ(entry(nested, 78, "Resources"), "<</XObject <</N 79 0 R/Unused 50 0 R>>>>");

  // A form that calls itself a hundred times, and is called a hundred times.
  std::string calls;
  // Following every call would multiply the work by a hundred per level: 100 reads of the form at
  // depth 1, 10,000 at depth 2, and so on. The test ends in reasonable time only when repeated
  // calls are not read again.
  for (int i = 0; i < 100; ++i) calls += "/Self Do ";
  // The form has no resources of its own, so its /Self is found in the page's dictionary and leads
  // back to the form. One dictionary serves both, hence the single removal.
  cos::Document looping = pages_with({"/Resources << /XObject << /Self 70 0 R /Unused 50 0 R >> >> /Contents 10 0 R"},
                                     kImages + content(10, calls) + form(70, "", calls));
  removed = prune_unused_xobjects(looping);
  ASSERT_TRUE(removed.ok());
  EXPECT_EQ(*removed, 1u);
  EXPECT_EQ(entry(looping, 3, "Resources"), "<</XObject <</Self 70 0 R>>>>");
}

TEST(Prune, ContentCutShortKeepsItsDictionaryWhole) {
  cos::Document document =
      pages_with({"/Resources << /XObject << /A 50 0 R /B 51 0 R >> >> /Contents 10 0 R"}, kImages);
  document.set_object(10, 0, test::truncated_flate("/A Do\n", 300));
  auto removed = prune_unused_xobjects(document);
  ASSERT_TRUE(removed.ok());
  // Nothing that can still be read draws B, yet it stays, because the lost rest of the content
  // might.
  EXPECT_EQ(*removed, 0u);
}

// Index 0 copies page 3 alone, which draws A and whose stamp draws C through object 40. Page 4,
// the only one to draw B, stays behind, but an appearance drawing with the shared dictionary keeps
// it whole, so B remains in the copy.
TEST(Prune, ExtractionKeepsImagesOfAppearancesSharingThePageDictionary) {
  const cos::Document source =
      pages_with({"/Resources 40 0 R /Contents 10 0 R /Annots [80 0 R]", "/Resources 40 0 R /Contents 11 0 R"},
                 kImages + kShared + content(10, "/A Do") + content(11, "/B Do") +
                     obj(80, "<< /Subtype /Stamp /Rect [0 0 1 1] /AP << /N 81 0 R >> >>") +
                     form(81, "/Resources 40 0 R", "/C Do"));
  auto extracted = import::extract_pages(source, std::vector<std::uint64_t>{0});
  ASSERT_TRUE(extracted.ok());
  // The copy need not number its objects as the source did, so the page and its resources are
  // found through the page list and the reference, not as 3 and 40.
  const std::uint32_t page = test::page_numbers(*extracted).at(0);
  const cos::ObjectId resources = *extracted->object(page)->as_dict()->get_reference("Resources");
  std::vector<std::string> names;
  for (const auto& [name, value] : *extracted->object(resources.number)->as_dict()->get_dict("XObject")) {
    names.emplace_back(base::as_chars(name));
  }
  // B is drawn by no copied page; C only by the stamp's appearance.
  EXPECT_EQ(names, (std::vector<std::string>{"A", "B", "C"}));
}

}  // namespace
}  // namespace vl::organize::prune
