/*
 * Tests the boxes, rotation, user unit and matrices computed for a page. OnePage builds a document
 * around a single page from dictionary text, and the tests pass its dictionary and document to the
 * functions under test. Most of the checks are tables of input and expected result, compared
 * exactly, so the numbers are chosen to be representable as doubles.
 */
#include "model/page_geometry.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/page.hpp"
#include "test_document.hpp"

namespace vl::model {
namespace {

using test::obj;

// A document whose only page is object 3 with the given entries (the page
// tree object 2 holds parent_entries); objects 10 and up are extra.
struct OnePage {
  // Entries for the parent land in the /Pages node, which is how a test supplies inherited values.
  explicit OnePage(std::string_view entries, std::string_view parent_entries = "", std::string_view extra = "")
      : document(test::load_objects(obj(1, "<< /Type /Catalog /Pages 2 0 R >>") +
                                    obj(2, "<< /Type /Pages /Kids [3 0 R] " + std::string(parent_entries) + " >>") +
                                    obj(3, "<< /Type /Page " + std::string(entries) + " >>") + std::string(extra))) {
    const std::vector<Page> list = pages(document);
    if (list.size() == 1) {
      dictionary = list[0].dictionary;
    } else {
      // The ASSERT macros return from the function and cannot be used in a constructor, so a wrong
      // page count is recorded as a failure and the dictionary stays empty.
      ADD_FAILURE() << "expected one page for " << entries;
    }
  }
  cos::Document document;
  cos::Dictionary dictionary;
};

// Targets for references in the value tables: 11 0 R stands for a rotation of 90 and 13 0 R for a
// user unit of 2.
const std::string kExtra = obj(10, "[0 0 200 100]") + obj(11, "90") + obj(12, "50") + obj(13, "2") + obj(14, "(text)");

TEST(CropBox, ClipsToTheMediaBox) {
  struct Case {
    const char* entries;
    cos::Rect expected;
  };
  // A crop box is cut to its overlap with the media box, so 200 300 500 600 within 0 0 300 400
  // leaves 200 300 300 400. If the overlap has no area, as when the two only share the edge at x
  // 300, the whole media box is expected.
  const Case cases[] = {
      {"", kDefaultMediaBox},                                  // no boxes
      {"/MediaBox [0 0 612]", kDefaultMediaBox},               // unreadable box
      {"/MediaBox [0 0 300 400]", cos::Rect{0, 0, 300, 400}},  // no crop box
      {"/MediaBox [0 0 300 400] /CropBox [10 20 200 300]", cos::Rect{10, 20, 200, 300}},
      {"/MediaBox [0 0 300 400] /CropBox [200 300 500 600]", cos::Rect{200, 300, 300, 400}},
      {"/MediaBox [0 0 300 400] /CropBox [400 500 600 700]", cos::Rect{0, 0, 300, 400}},
      {"/MediaBox [0 0 300 400] /CropBox [300 0 600 400]", cos::Rect{0, 0, 300, 400}},  // edge
      {"/MediaBox [0 0 300 400] /CropBox [0 0 1 (x)]", cos::Rect{0, 0, 300, 400}},
      {"/CropBox [0 0 100 100]", cos::Rect{0, 0, 100, 100}},  // against the default box
  };
  for (const Case& c : cases) {
    const OnePage page(c.entries);
    EXPECT_EQ(crop_box(page.dictionary, page.document), c.expected) << c.entries;
  }
}

TEST(Rotation, ReducesToQuarterTurns) {
  struct Case {
    const char* value;
    int expected;
  };
  // The results match reducing to 0 to 359 and then rounding down to a quarter turn: 135 gives 90,
  // and -1 becomes 359 and gives 270. A number with a fraction, a name or a string gives 0, while
  // 90.0 still counts as whole.
  const Case cases[] = {
      {"0", 0},    {"90", 90},    {"-90", 270}, {"45", 0},      {"135", 90}, {"450", 90}, {"90.0", 90},
      {"90.5", 0}, {"-450", 270}, {"/R90", 0},  {"11 0 R", 90}, {"(90)", 0}, {"720", 0},  {"-1", 270},
  };
  for (const Case& c : cases) {
    const OnePage page(std::string("/Rotate ") + c.value, "", kExtra);
    EXPECT_EQ(rotation(page.dictionary, page.document), c.expected) << c.value;
  }
  const OnePage absent("");
  EXPECT_EQ(rotation(absent.dictionary, absent.document), 0);
}

TEST(UserUnit, ConfinedToItsRange) {
  struct Case {
    const char* value;
    double expected;
  };
  // Numbers are held between 1 and 75000, so 0.5 and -3 become 1 and 100000 becomes 75000. A value
  // that is no number gives 1, as does a missing entry.
  const Case cases[] = {
      {"2", 2},          {"1.5", 1.5},     {"0.5", 1},  {"0", 1},      {"-3", 1},
      {"100000", 75000}, {"75000", 75000}, {"/Two", 1}, {"13 0 R", 2},
  };
  for (const Case& c : cases) {
    const OnePage page(std::string("/UserUnit ") + c.value, "", kExtra);
    EXPECT_EQ(user_unit(page.dictionary, page.document), c.expected) << c.value;
  }
  const OnePage absent("");
  EXPECT_EQ(user_unit(absent.dictionary, absent.document), 1.0);
}

TEST(RotationMatrix, MapsTheDisplayedPageOntoTheBox) {
  // Width 100 and height 200 differ, and the origin is not at zero, so swapped sides or a
  // forgotten offset would show.
  const cos::Rect box{10, 20, 110, 220};
  struct Case {
    int rotation;
    content::Matrix expected;
  };
  // An angle that is no quarter turn, such as 45, gets the matrix for 0.
  const Case cases[] = {
      {0, {1, 0, 0, 1, 10, 20}},     {90, {0, 1, -1, 0, 110, 20}}, {180, {-1, 0, 0, -1, 110, 220}},
      {270, {0, -1, 1, 0, 10, 220}}, {45, {1, 0, 0, 1, 10, 20}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(rotation_matrix(c.rotation, box), c.expected) << c.rotation;
  }
  // Turned a quarter clockwise, the displayed origin is the box's
  // lower-right corner and the displayed bottom edge runs up its right edge.
  const content::Matrix m = rotation_matrix(90, box);
  // For 90 the matrix sends x, y to 110 - y, 20 + x. The displayed page is 200 wide and 100 high,
  // so its far corner 200, 100 lands on 10, 220, the upper-left corner of the box.
  EXPECT_EQ(m.apply(0, 0), std::make_pair(110.0, 20.0));
  EXPECT_EQ(m.apply(200, 0), std::make_pair(110.0, 220.0));
  EXPECT_EQ(m.apply(200, 100), std::make_pair(10.0, 220.0));
}

TEST(PageGeometry, UserUnitAndRotationTogether) {
  const OnePage page("/UserUnit 2 /MediaBox [0 0 100 200] /Rotate 90");
  // The quarter turn swaps the sides to 200 by 100, and the user unit then doubles them.
  EXPECT_EQ(display_size(page.dictionary, page.document), std::make_pair(400.0, 200.0));
  // The matrix maps display units back to box units, so its linear part is halved. The offset of
  // 100 is already in box units and stays as it is.
  EXPECT_EQ(page_matrix(page.dictionary, page.document), (content::Matrix{0, 0.5, -0.5, 0, 100, 0}));
}

TEST(PageGeometry, InheritedValuesCount) {
  // The page's own media box must win over the parent's, while the rotation comes from the parent
  // because the page has none.
  const OnePage page("/MediaBox [0 0 300 300]", "/MediaBox [0 0 595 842] /Rotate 270");
  EXPECT_EQ(crop_box(page.dictionary, page.document), (cos::Rect{0, 0, 300, 300}));
  EXPECT_EQ(rotation(page.dictionary, page.document), 270);
  EXPECT_EQ(display_size(page.dictionary, page.document), std::make_pair(300.0, 300.0));
  EXPECT_EQ(page_matrix(page.dictionary, page.document), (content::Matrix{0, -1, 1, 0, 0, 300}));
}

TEST(PageGeometry, DisplaySizeOfTheVisibleBox) {
  struct Case {
    const char* entries;
    std::pair<double, double> expected;
  };
  // The size is that of the crop box where there is one: 10 10 40 30 gives 30 by 20. A turn of -90
  // swaps the sides, 180 does not, and a user unit of 0.5 counts as 1 and leaves the size
  // unchanged.
  const Case cases[] = {
      {"", {612, 792}},
      {"/Rotate 180 /MediaBox [0 0 100 50]", {100, 50}},
      {"/Rotate -90 /MediaBox [0 0 100 50]", {50, 100}},
      {"/MediaBox [0 0 100 50] /CropBox [10 10 40 30]", {30, 20}},
      {"/MediaBox [0 0 100 50] /UserUnit 0.5", {100, 50}},
  };
  for (const Case& c : cases) {
    const OnePage page(c.entries);
    EXPECT_EQ(display_size(page.dictionary, page.document), c.expected) << c.entries;
  }
}

}  // namespace
}  // namespace vl::model
