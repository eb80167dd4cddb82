/*
 * Tests how a measuring scale is found for a point on a page, how a viewport is added, and how
 * points convert between page and display space. Pages are built in memory with their /VP arrays
 * written as PDF syntax, then read back through scale_at, add_viewport and the two conversions.
 * Failures are compared by their full message, so a changed wording fails here too. The helpers
 * give each viewport its own unit label, which shows which one answered.
 */
#include "measure/viewport.hpp"

#include <gtest/gtest.h>

#include <string>

#include "cos/resolve.hpp"
#include "measure/annotation.hpp"
#include "measure/measure_dict.hpp"
#include "test_pages.hpp"

namespace vl::measure {
namespace {

// The unit labels both lengths and distances, while the area label stays "sq". With unit "a" the
// entry holds /U (a) with factor 2 under /X and factor 1 under /D.
std::string viewport(const std::string& box, const std::string& unit) {
  return "<< /Type /Viewport /BBox " + box + " /Measure << /X [<< /U (" + unit + ") /C 2 >>] /D [<< /U (" + unit +
         ") /C 1 >>] /A [<< /U (sq) /C 1 >>] >> >>";
}

// Returns the unit or, on failure, the error text, so one table can list both outcomes. It reads
// page 0 only.
std::string unit_at(const cos::Document& doc, Point p) {
  const auto s = scale_at(doc, 0, p);
  return s.ok() ? s->unit : s.error().fmt();
}

TEST(Viewports, TheLastContainingViewportGivesTheScale) {
  // Order in the array matters, as later entries win. Three entries cannot be used as viewports: a
  // /BBox of three numbers, one whose last number exceeds the range of a double, and the bare 7.
  // They must be skipped without failing the lookup.
  const std::string vps = "/VP [" + viewport("[0 0 100 100]", "a") + viewport("[150 150 50 50]", "b") +
                          "<< /BBox [0 0 300] /Measure 5 >> << /BBox [0 0 300 1e999] >> " +
                          viewport("[400 400 500 500]", "c") + " << /BBox [0 0 10 10] >> " +
                          "<< /BBox [600 0 700 100] /Measure << /Subtype /GEO >> >> 7 ]";
  const cos::Document doc = test::one_page("", "/MediaBox [0 0 800 800] " + vps);
  struct Case {
    Point p;
    std::string unit;
  };
  // The box [150 150 50 50] covers 50 to 150 both ways, so (75, 75) lies in "a" and "b" and gives
  // "b", while (25, 60) lies left of "b" and gives "a". At (5, 5) the later box without /Measure
  // wins over "a", hence an error and not a fallback.
  const Case cases[] = {
      {{75, 75}, "b"},  // inside both: the later one
      {{25, 60}, "a"},
      {{100, 100}, "b"},
      {{150, 150}, "b"},   // the edge of a swapped box
      {{250, 250}, "in"},  // only malformed viewports
      {{450, 500}, "c"},
      {{5, 5}, "viewport has no measurement scale"},
      {{650, 50}, "only rectilinear measurement scales are supported"},
      {{2e9, 0}, "measurement geometry must be finite, within 1e9 user units, and have at most 2048 vertices"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(unit_at(doc, c.p), c.unit) << c.p.x << "," << c.p.y;
  }
  EXPECT_EQ(scale_at(doc, 1, {0, 0}).error().fmt(), "measurement page does not exist");
  // A /VP that is not an array is an error, unlike a bad entry inside an array.
  EXPECT_EQ(scale_at(test::one_page("", "/VP 5"), 0, {0, 0}).error().fmt(), "invalid page viewports");
}

TEST(Viewports, TheDefaultScaleIsInches) {
  const Scale plain = scale_at(test::one_page(), 0, {10, 10}).value();
  EXPECT_DOUBLE_EQ(plain.x, 1.0 / 72);
  EXPECT_EQ(plain.unit, "in");
  EXPECT_EQ(plain.area_unit, "in^2");
  EXPECT_EQ(plain.precision, 2);
  EXPECT_EQ(plain.ratio, "1 pt = 0.013888888888888888 in");
  // A user unit of 2 doubles the length of each page unit: 2 / 72 = 0.02777... inches.
  const Scale big = scale_at(test::one_page("", "/MediaBox [0 0 612 792] /UserUnit 2"), 0, {10, 10}).value();
  EXPECT_DOUBLE_EQ(big.x, 2.0 / 72);
  EXPECT_EQ(big.ratio, "1 pt = 0.027777777777777776 in");
}

TEST(Viewports, AddingChecksItsInputAndTheCount) {
  const Scale mm = Scale::per_point(0.5, "mm", 1).value();
  struct Case {
    cos::Rect rect;
    std::string name;
    std::string error;
  };
  const std::string shape = "viewport needs a positive rectangle and a name of at most 256 bytes";
  // An empty error means the call must succeed. The name limit is tested at 256 and 257 bytes. A
  // rectangle with no width or with its top below its bottom is refused, although a swapped /BBox
  // already in a file is read.
  const Case cases[] = {
      {{0, 0, 10, 10}, "", ""},
      {{0, 0, 10, 10}, std::string(256, 'n'), ""},
      {{0, 0, 10, 10}, std::string(257, 'n'), shape},
      {{5, 0, 5, 10}, "d", shape},
      {{0, 10, 10, 0}, "d", shape},
      {{0, 0, 2e9, 10},
       "d",
       "measurement geometry must be finite, within 1e9 user units, and have at most 2048 vertices"},
  };
  for (const Case& c : cases) {
    // A fresh document for each case keeps an accepted viewport out of the next one.
    cos::Document doc = test::one_page();
    const auto r = add_viewport(doc, 0, c.rect, c.name, mm);
    EXPECT_EQ(r.ok() ? "" : r.error().fmt(), c.error) << c.name.size();
  }
  // Changing the field directly goes around per_point, so the error must come from add_viewport's
  // own check of the scale.
  Scale bad = mm;
  bad.unit = "";
  cos::Document doc = test::one_page();
  EXPECT_EQ(add_viewport(doc, 0, {0, 0, 1, 1}, "", bad).error().fmt(),
            "unit labels must be 1 to 24 printable characters");

  ASSERT_TRUE(add_viewport(doc, 0, {0, 0, 100, 100}, "Detail", mm).ok());
  EXPECT_EQ(scale_at(doc, 0, {50, 50}).value(), mm);
  const auto page = page_at(doc, 0).value();
  const cos::Object::Array vps = *page.dictionary.get_array("VP");
  // A size of 1 also shows that the refused call above left no entry behind.
  ASSERT_EQ(vps.size(), 1u);
  std::vector<std::string> keys;
  for (const auto& [key, value] : *vps[0].as_dict()) keys.emplace_back(base::as_chars(key));
  // The vector comparison fixes the order of the keys as well as their names.
  EXPECT_EQ(keys, (std::vector<std::string>{"Type", "BBox", "Name", "Measure"}));
  EXPECT_EQ(text_entry(*vps[0].as_dict(), "Name"), "Detail");

  // A page that already holds 1,023 viewports takes one more.
  const cos::Object::Array full(1023, vps[0]);
  ASSERT_TRUE(doc.update_dictionary(page.id.number, page.id.generation,
                                    [&](cos::Dictionary& d) { d.set("VP", cos::Object(full)); })
                  .ok());
  EXPECT_TRUE(add_viewport(doc, 0, {0, 0, 1, 1}, "", mm).ok());
  EXPECT_EQ(page_at(doc, 0)->dictionary.get_array("VP")->size(), 1024u);
  // The array now holds 1,024 entries, the most allowed, so one more is refused.
  EXPECT_EQ(add_viewport(doc, 0, {0, 0, 1, 1}, "", mm).error().fmt(), "page has too many measurement viewports");
}

// A VP array shared by two pages stays as it was: the page that gets the
// new viewport gets a copy of its own.
TEST(Viewports, ASharedArrayIsNotChangedForOtherPages) {
  cos::Document doc = test::pages_document({{""}, {""}});
  const cos::ObjectId shared = doc.add_object(testkit::object_of("[" + viewport("[0 0 100 100]", "a") + "]")).value();
  // Both pages get a reference to the same array object, not an array each.
  for (std::uint64_t p : {0, 1}) {
    const cos::ObjectId id = page_at(doc, p)->id;
    ASSERT_TRUE(
        doc.update_dictionary(id.number, id.generation, [&](cos::Dictionary& d) { d.set("VP", cos::Object(shared)); })
            .ok());
  }
  ASSERT_TRUE(add_viewport(doc, 0, {200, 200, 300, 300}, "", Scale::per_point(1, "ft", 2).value()).ok());
  EXPECT_EQ(unit_at(doc, {250, 250}), "ft");
  // The page's own copy keeps the old entry beside the new one.
  EXPECT_EQ(scale_at(doc, 0, {50, 50})->unit, "a");
  EXPECT_EQ(scale_at(doc, 1, {250, 250})->unit, "in");
  EXPECT_EQ(doc.object(shared.number)->as_array()->size(), 1u);
  EXPECT_EQ(page_at(doc, 0)->dictionary.get("VP")->kind(), cos::Object::Kind::Array);
  EXPECT_EQ(page_at(doc, 1)->dictionary.get("VP")->as_reference(), shared);
}

TEST(Viewports, PageAndDisplayCoordinates) {
  const cos::Document plain = test::one_page();
  // Display y runs down from the top edge: 792 - 700 = 92.
  EXPECT_EQ(page_to_display(plain, 0, {100, 700}).value(), (Point{100, 92}));
  EXPECT_EQ(display_to_page(plain, 0, {100, 92}).value(), (Point{100, 700}));

  struct Case {
    std::string extra;
    Point display;
  };
  // The third page is shown 792 * 3 = 2376 wide, so x = 1000 lies on it. The last has a crop box
  // away from the origin, so its offset must be applied both ways.
  const Case cases[] = {
      {"/MediaBox [0 0 612 792] /Rotate 90", {30, 500}},
      {"/MediaBox [0 0 612 792] /Rotate 180", {30, 500}},
      {"/MediaBox [0 0 612 792] /Rotate 270 /UserUnit 3", {1000, 40}},
      {"/MediaBox [10 20 400 500] /CropBox [50 60 300 400] /Rotate 90", {5, 6}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.extra);
    const cos::Document doc = test::one_page("", c.extra);
    const Point page = display_to_page(doc, 0, c.display).value();
    const Point back = page_to_display(doc, 0, page).value();
    EXPECT_NEAR(back.x, c.display.x, 1e-9);
    EXPECT_NEAR(back.y, c.display.y, 1e-9);
  }
  // On a page turned a quarter clockwise the display's top-left corner is
  // the page's lower-left one.
  const cos::Document turned = test::one_page("", "/MediaBox [0 0 612 792] /Rotate 90");
  // A round trip alone would pass if both directions shared a mistake; this corner pins the
  // direction of the turn.
  const Point corner = display_to_page(turned, 0, {0, 0}).value();
  EXPECT_NEAR(corner.x, 0, 1e-9);
  EXPECT_NEAR(corner.y, 0, 1e-9);
  EXPECT_EQ(page_to_display(plain, 3, {0, 0}).error().fmt(), "measurement page does not exist");
  EXPECT_EQ(display_to_page(plain, 0, {0, 1e10}).error().fmt(),
            "measurement geometry must be finite, within 1e9 user units, and have at most 2048 vertices");
}

}  // namespace
}  // namespace vl::measure
