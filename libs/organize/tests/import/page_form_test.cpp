// A page of another document as a form XObject.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "import_support.hpp"
#include "organize/import.hpp"

namespace vl::organize::import {
namespace {

using test::load_objects;
using test::obj;

// One page with the entries given, content 10 ("A") and 11 ("B").
cos::Document one_page(const std::string& page_entries, const std::string& more = "",
                       const std::string& catalog_extra = "") {
  // Objects 10 and 11 belong to the page only if page_entries names them in /Contents, and a page
  // without a box stays without one, since the root gives none either.
  return load_objects(obj(1, "<< /Type /Catalog /Pages 2 0 R " + catalog_extra + " >>") +
                      obj(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>") +
                      obj(3, "<< /Type /Page /Parent 2 0 R " + page_entries + " >>") +
                      obj(10, "<< /Length 1 >>\nstream\nA\nendstream") +
                      obj(11, "<< /Length 1 >>\nstream\nB\nendstream") + more);
}

// The key must name an array of numbers. Integers and reals both come out as double, so they
// compare with the tables below.
std::vector<double> numbers(const cos::Dictionary& dict, const char* key) {
  std::vector<double> values;
  for (const cos::Object& e : *dict.get_array(key)) values.push_back(*e.as_f64());
  return values;
}

TEST(PageAsXObject, BoxAndTurnOfTheViewedPage) {
  struct Case {
    const char* what;
    std::string page;
    std::vector<double> bbox;
    std::vector<double> matrix;
    double width, height;
  };
  // The lower left corner is off the origin, at (10, 20), so a matrix that forgets to shift is
  // noticed. The size is 605 - 10 = 595 by 862 - 20 = 842.
  const std::string media = "/MediaBox [10 20 605 862] ";
  // The box stays in the page's own coordinates; matrix and size carry the turn. At 90 degrees x'
  // = y - 20 and y' = 605 - x, so (10, 20) goes to (0, 595) and (605, 862) to (842, 0), filling
  // 842 by 595 from the origin. Angles are taken modulo 360: -90 + 360 = 270 and 450 - 360 = 90.
  // An angle that is no multiple of 90 counts as none.
  const Case cases[] = {
      {"upright", media, {10, 20, 605, 862}, {1, 0, 0, 1, -10, -20}, 595, 842},
      {"turned 90", media + "/Rotate 90", {10, 20, 605, 862}, {0, -1, 1, 0, -20, 605}, 842, 595},
      {"-90 is 270", media + "/Rotate -90", {10, 20, 605, 862}, {0, 1, -1, 0, 862, -10}, 842, 595},
      {"450 is 90", media + "/Rotate 450", {10, 20, 605, 862}, {0, -1, 1, 0, -20, 605}, 842, 595},
      {"180", media + "/Rotate 180", {10, 20, 605, 862}, {-1, 0, 0, -1, 605, 862}, 595, 842},
      {"45 draws upright", media + "/Rotate 45", {10, 20, 605, 862}, {1, 0, 0, 1, -10, -20}, 595, 842},
      {"corners swapped",
       "/MediaBox [0 0 900 900] /CropBox [612 792 0 0]",
       {0, 0, 612, 792},
       {1, 0, 0, 1, 0, 0},
       612,
       792},
      {"a crop box of three numbers is not one",
       "/MediaBox [0 0 100 200] /CropBox [0 0 50]",
       {0, 0, 100, 200},
       {1, 0, 0, 1, 0, 0},
       100,
       200},
      {"no box at all: US Letter", "", {0, 0, 612, 792}, {1, 0, 0, 1, 0, 0}, 612, 792},
  };
  for (const Case& c : cases) {
    const cos::Document source = one_page(c.page);
    cos::Document target = test::target_document();
    auto form = page_as_xobject(target, source, 0);
    ASSERT_TRUE(form.ok()) << c.what << ": " << form.error().fmt();
    const cos::Document::ObjectPtr object = target.object(form->id.number);
    const cos::Dictionary& dict = *object->as_dict();
    EXPECT_TRUE(dict.get("Subtype")->is_name("Form")) << c.what;
    // Exact comparison of doubles works here because the expected values are whole numbers.
    EXPECT_EQ(numbers(dict, "BBox"), c.bbox) << c.what;
    EXPECT_EQ(numbers(dict, "Matrix"), c.matrix) << c.what;
    EXPECT_EQ(form->width, c.width) << c.what;
    EXPECT_EQ(form->height, c.height) << c.what;
  }
}

TEST(PageAsXObject, ContentResourcesAndLayers) {
  const std::string layer = obj(20, "<< /Type /OCG /Name (hidden) >>");
  // The middle content entry is the number 42 instead of a stream, and has to be passed over
  // without losing B behind it.
  const cos::Document source =
      one_page("/Contents [10 0 R 12 0 R 11 0 R] /Resources << /Properties << /L 20 0 R >> >>", layer + obj(12, "42"),
               "/OCProperties << /OCGs [20 0 R] /D << /OFF [20 0 R] >> >>");
  cos::Document target = test::target_document();
  auto form = page_as_xobject(target, source, 0);
  ASSERT_TRUE(form.ok()) << form.error().fmt();
  const cos::Document::ObjectPtr object = target.object(form->id.number);
  // Each part is followed by a line break, so the last token of one stream can't run into the
  // first of the next.
  EXPECT_EQ(base::as_chars(object->as_stream()->decode_default().value()), "A\nB\n");
  // The parts were stored plain; the joined content is a new stream, compressed on writing.
  EXPECT_TRUE(object->as_dict()->get("Filter")->is_name("FlateDecode"));
  const cos::ObjectId copied_layer =
      *object->as_dict()->get_dict("Resources")->get_dict("Properties")->get_reference("L");
  // The target had no layers. Without this entry it would not know that the copied layer is off,
  // and hidden content would show.
  EXPECT_EQ(test::entry(target, target.root_id()->number, "OCProperties"),
            "<</OCGs [" + copied_layer.fmt() + "]/D <</ON []/OFF [" + copied_layer.fmt() + "]/Order [" +
                copied_layer.fmt() + "]>>>>");
  test::expect_no_source_numbers(target);
}

TEST(PageAsXObject, DamagedContentIsAnError) {
  // Compressed content cut short: a tolerant reader would take what it
  // could decode for the whole page.
  cos::Document source = one_page("/Contents [10 0 R 12 0 R]");
  // The damaged stream comes as a finished object and so is set after loading. It follows a sound
  // stream, so the error has to stop the whole page and not just drop a part.
  source.set_object(12, 0, test::truncated_flate("0 0 m 100 100 l S\n", 200));
  cos::Document target = test::target_document();
  auto form = page_as_xobject(target, source, 0);
  ASSERT_FALSE(form.ok());
  // A search backwards from position 0 can match only at the start, so this checks the prefix and
  // leaves the decoder's own wording open.
  EXPECT_EQ(form.error().fmt().rfind("page 1 content: ", 0), 0u) << form.error().fmt();
  // A missing page is reported as such, without the content prefix.
  EXPECT_EQ(page_as_xobject(target, source, 1).error().fmt(), "page 2 does not exist");
}

}  // namespace
}  // namespace vl::organize::import
