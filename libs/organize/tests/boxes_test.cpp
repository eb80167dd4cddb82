/*
 * Loads small two-page documents built from object text, reads or changes their page boxes, and
 * compares exact rectangles, serialised entries and error messages. box_document supplies each
 * document: entries put on the root are what page 3 may inherit, while page 4 has no entries
 * beyond its type. Indices given to set_page_boxes count from 0, so index 0 is object 3, which
 * messages call page 1. The setter changes the document it is handed, so each case that writes
 * loads a new one.
 */
#include "organize/boxes.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "test_document.hpp"

namespace vl::organize::boxes {
namespace {

using test::entry;
using test::load_objects;
using test::obj;
using R = cos::Rect;
using Indices = std::vector<std::uint64_t>;

// The root (2) holds root_entries; page 3 holds page_entries.
cos::Document box_document(const std::string& root_entries, const std::string& page_entries) {
  // The pages carry no /Parent, so what page 3 inherits can't be found by following a link up from
  // the page. Object 9 is a box array for cases that give a box by reference, as "9 0 R".
  return load_objects(obj(1, "<< /Type /Catalog /Pages 2 0 R >>") +
                      obj(2, "<< /Type /Pages /Kids [3 0 R 4 0 R] " + root_entries + " >>") +
                      obj(3, "<< /Type /Page " + page_entries + " >>") + obj(4, "<< /Type /Page >>") +
                      obj(9, "[0 0 200 100]"));
}

TEST(PageBoxes, EffectiveBoxesAsAViewerUsesThem) {
  struct Case {
    const char* root;
    const char* page;
    // In the order media, crop, bleed, trim, art: a /BleedBox in a row alters the third, a
    // /TrimBox the fourth.
    PageBoxes boxes;  // of page 3
  };
  const R letter{0, 0, 612, 792};
  // Other boxes are cut to the media box, and a missing bleed, trim or art box takes the crop box.
  // So a crop of [-10 -10 300 300] on 612 by 792 becomes [0 0 300 300], and the three after it
  // follow. The three-number /ArtBox is unreadable and falls back the same way. In the last row
  // the cut gives left 700 and right min(800, 612) = 612, which is the inverted result expected.
  const Case cases[] = {
      {"", "", {letter, letter, letter, letter, letter}},                        // nothing anywhere
      {"", "/CropBox [612 792 0 0]", {letter, letter, letter, letter, letter}},  // normalised
      {"/MediaBox [0 0 612 792]",
       "/CropBox [-10 -10 300 300]",
       {letter, R{0, 0, 300, 300}, R{0, 0, 300, 300}, R{0, 0, 300, 300}, R{0, 0, 300, 300}}},
      {"/TrimBox [10 10 20 20]", "", {letter, letter, letter, letter, letter}},      // trim is not inherited
      {"", "/MediaBox [0 0 /x 612 792]", {letter, letter, letter, letter, letter}},  // the name is skipped
      {"/MediaBox 9 0 R",
       "/BleedBox [5 5 300 90] /ArtBox [1 2 3]",
       {R{0, 0, 200, 100}, R{0, 0, 200, 100}, R{5, 5, 200, 90}, R{0, 0, 200, 100}, R{0, 0, 200, 100}}},
      {"/MediaBox [0 0 200 100]",
       "/MediaBox [0 0 1 (x)]",  // unreadable own box hides the ancestor's
       {letter, letter, letter, letter, letter}},
      {"",
       "/MediaBox [0 0 612 792] /TrimBox [700 0 800 100]",  // not checked: inverted
       {letter, letter, letter, R{700, 0, 612, 100}, letter}},
  };
  for (const Case& c : cases) {
    const auto boxes = page_boxes(box_document(c.root, c.page));
    ASSERT_TRUE(boxes.ok());
    // Page 4 is counted although it names no box; the check also guards the index below.
    ASSERT_EQ(boxes->size(), 2u);
    EXPECT_EQ((*boxes)[0], c.boxes) << c.root << " | " << c.page;
  }
}

TEST(SetPageBoxes, WritesRectanglesAndMargins) {
  struct Case {
    const char* what;
    const char* root;
    const char* page;
    BoxKind kind;
    BoxChange change;
    // "-" means the page has no entry of its own, whatever it may inherit.
    const char* written;  // page 3's entry of that kind afterwards
  };
  // Margins of 36 on the default 612 by 792 give 612 - 36 = 576 and 792 - 36 = 756. Removing a
  // crop box in force, own or inherited, writes the media box in its place, because an entry on
  // the page is what hides an ancestor's. Trim and bleed boxes are not inherited, so for them the
  // page simply ends up without an entry.
  const Case cases[] = {
      {"margins on the default media box", "", "", BoxKind::CropBox, BoxChange::Margins{36, 36, 36, 36},
       "[36 36 576 756]"},
      {"a crop box is cut to the media box", "", "/MediaBox [0 0 612 792]", BoxKind::CropBox,
       BoxChange::Rect{0, 0, 1000, 1000}, "[0 0 612 792]"},
      {"a media box is not cut", "", "/MediaBox [0 0 612 792]", BoxKind::MediaBox, BoxChange::Rect{1000, 1000, 0, 0},
       "[0 0 1000 1000]"},
      {"zero margins give the media box", "", "", BoxKind::TrimBox, BoxChange::Margins{0, 0, 0, 0}, "[0 0 612 792]"},
      {"fractional values", "", "", BoxKind::ArtBox, BoxChange::Rect{0.5, 1.25, 100, 200}, "[0.5 1.25 100 200]"},
      {"removing the page's own crop box leaves the media box", "", "/CropBox [1 1 100 100]", BoxKind::CropBox,
       BoxChange::Remove{}, "[0 0 612 792]"},
      {"removing an inherited crop box hides it", "/CropBox [1 1 100 100]", "", BoxKind::CropBox, BoxChange::Remove{},
       "[0 0 612 792]"},
      {"removing a crop box that is nowhere writes nothing", "", "", BoxKind::CropBox, BoxChange::Remove{}, "-"},
      {"removing a trim box inherited only", "/TrimBox [1 1 100 100]", "", BoxKind::TrimBox, BoxChange::Remove{}, "-"},
      {"removing the page's own bleed box", "", "/BleedBox [1 1 100 100]", BoxKind::BleedBox, BoxChange::Remove{}, "-"},
  };
  for (const Case& c : cases) {
    cos::Document doc = box_document(c.root, c.page);
    const auto set = set_page_boxes(doc, Indices{0}, c.kind, c.change);
    ASSERT_TRUE(set.ok()) << c.what << ": " << set.error().fmt();
    EXPECT_EQ(entry(doc, 3, box_name(c.kind)), c.written) << c.what;
    EXPECT_EQ(entry(doc, 4, box_name(c.kind)), "-") << c.what;
  }
  cos::Document doc = box_document("/TrimBox [1 1 100 100]", "");
  ASSERT_TRUE(set_page_boxes(doc, Indices{0}, BoxKind::TrimBox, BoxChange::Remove{}).ok());
  // Page 4 shares this root, so a removal asked for page 3 must not edit it.
  EXPECT_EQ(entry(doc, 2, "TrimBox"), "[1 1 100 100]");  // the ancestor keeps its own
}

TEST(SetPageBoxes, EveryCheckBeforeAnyWrite) {
  // NaN compares false with every number, so a check such as "margin < 0" would not catch it by
  // itself.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    Indices indices;
    BoxKind kind;
    BoxChange change;
    // Null where the change must succeed.
    const char* message;
  };
  // Sizes are judged after the cut to the media box: 700 to 800 on a page 612 wide leaves nothing,
  // and page 2 is named because index 1 comes first in the list. Margins of 306 and 305.5 leave
  // 612 - 611.5 = 0.5 points, under the minimum of one.
  const Case cases[] = {
      {{0}, BoxKind::MediaBox, BoxChange::Remove{}, "the media box can't be removed"},
      {{0}, BoxKind::CropBox, BoxChange::Rect{0, nan, 1, 1}, "the rectangle is not a number"},
      {{0}, BoxKind::CropBox, BoxChange::Rect{0, 0, inf, 1}, "the rectangle is not a number"},
      {{0}, BoxKind::CropBox, BoxChange::Margins{-1, 0, 0, 0}, "margins must be zero or more"},
      {{0}, BoxKind::CropBox, BoxChange::Margins{0, 0, nan, 0}, "margins must be zero or more"},
      {{1, 0}, BoxKind::CropBox, BoxChange::Rect{700, 0, 800, 100}, "page 2 would be smaller than a point"},
      {{0}, BoxKind::CropBox, BoxChange::Margins{306, 0, 305.5, 0}, "page 1 would be smaller than a point"},
      {{0}, BoxKind::MediaBox, BoxChange::Rect{0, 0, 0.5, 100}, "page 1 would be smaller than a point"},
      {{0}, BoxKind::CropBox, BoxChange::Rect{0, 0, 1, 1}, nullptr},  // exactly a point passes
  };
  for (const Case& c : cases) {
    cos::Document doc = box_document("", "");
    const auto set = set_page_boxes(doc, c.indices, c.kind, c.change);
    if (!c.message) {
      EXPECT_TRUE(set.ok());
      continue;
    }
    ASSERT_FALSE(set.ok()) << c.message;
    EXPECT_TRUE(set.error().is<Error::InvalidBox>()) << c.message;
    EXPECT_EQ(set.error().fmt(), c.message);
    EXPECT_FALSE(doc.has_changes()) << c.message;
  }
  cos::Document doc = box_document("", "");
  // With two pages, 2 is the first index past the end; the error holds it as passed, counted from
  // 0.
  EXPECT_EQ(set_page_boxes(doc, Indices{0, 2}, BoxKind::CropBox, BoxChange::Remove{}).error(),
            Error::page_out_of_range(2));
  EXPECT_FALSE(doc.has_changes());
}

}  // namespace
}  // namespace vl::organize::boxes
