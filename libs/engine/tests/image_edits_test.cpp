// Pictures through the engine: added images placed at their natural size,
// replaced in their box, the page's own images moved, turned, replaced and
// deleted; refusals that store nothing and record nothing.
#include <gtest/gtest.h>

#include "base/read_only_bytes.hpp"
#include "edit/images.hpp"
#include "engine/engine.hpp"
#include "engine_test_support.hpp"
#include "imaging/encode_image.hpp"
#include "model/page.hpp"
#include "platform/whole_file.hpp"
#include "testkit/pdf_builder.hpp"

namespace vl::engine {
namespace {

using test::Opened;

// A width × height PNG of one opaque colour.
FileBytes png(std::uint32_t width, std::uint32_t height) {
  // Widening to size_t before multiplying keeps the byte count from wrapping at 32 bits. There are
  // four bytes per pixel, and 0xFF in the fourth makes each pixel opaque.
  const base::ByteVec rgba(std::size_t{width} * height * 4, 0xFF);
  return std::make_shared<const base::ReadOnlyBytes>(
      imaging::encode_image(width, height, rgba, imaging::ImageFormat::Png, 90).value());
}

// Reads the current document on each call, so a list taken before an edit has to be fetched again
// after it.
std::vector<edit::added::AddedEntry> added(const Opened& o) {
  return edit::added::list_added_items(**o.engine.parsed_document(o.id));
}

// The page index counts from 0, and a position in the result is the index EditImage takes.
std::vector<edit::images::ImageObject> images(const Opened& o, std::size_t page) {
  return edit::images::page_images(**o.engine.parsed_document(o.id), page).value();
}

void expect_near(const edit::added::Rect& got, const edit::added::Rect& want) {
  // The four numbers are left, bottom, right and top in points. The tolerance absorbs
  // floating-point rounding, and the streamed index tells which edge was off.
  for (std::size_t i = 0; i < 4; ++i) EXPECT_NEAR(got[i], want[i], 1e-9) << i;
}

TEST(ImageEdits, AddedPicturesAtTheirNaturalSizeAndReplaced) {
  Opened o;
  test::open(o, test::pages_pdf({"BT ET"}));
  // 0.8 × 612 / 2000 = 0.2448, centred.
  ASSERT_EQ(o.apply(AddImage{std::nullopt, "wide.png", png(2000, 1000), 0}), "ok");
  ASSERT_EQ(o.apply(AddImage{std::nullopt, "small.png", png(100, 100), 0}), "ok");
  // A given box is used as it is: the square picture fills 100 × 50 points and is not fitted to
  // its proportions.
  ASSERT_EQ(o.apply(AddImage{edit::added::Rect{10, 10, 110, 60}, "small.png", png(100, 100), 0}), "ok");
  std::vector<edit::added::AddedEntry> items = added(o);
  ASSERT_EQ(items.size(), 3u);
  // The scale makes the picture 489.6 × 244.8 points; on a 612 × 792 page the margins are (612 −
  // 489.6) / 2 = 61.2 and (792 − 244.8) / 2 = 273.6.
  expect_near(items[0].item.rect(), {61.2, 273.6, 550.8, 518.4});
  // 100 pixels fit the page unscaled at one point each, so the left edge is (612 − 100) / 2 = 256
  // and the bottom (792 − 100) / 2 = 346.
  expect_near(items[1].item.rect(), {256, 346, 356, 446});
  expect_near(items[2].item.rect(), {10, 10, 110, 60});
  // The drawn picture is an image XObject of the file's pixels.
  const auto drawn = images(o, 0);
  ASSERT_EQ(drawn.size(), 3u);
  EXPECT_EQ(drawn[0].width, 2000u);
  EXPECT_EQ(drawn[0].height, 1000u);

  // A copy, because items is reassigned below while turned is still needed for comparison.
  edit::added::ImageItem turned = *items[2].item.image();
  turned.quarter_turns = 1;
  turned.crop = {0.1, 0, 0, 0};
  ASSERT_EQ(o.apply(EditAddedItem{turned, 0, 2}), "ok");
  ASSERT_EQ(o.apply(ReplaceAddedImage{"other.png", png(30, 20), 0, 2}), "ok");
  items = added(o);
  const edit::added::ImageItem replaced = *items[2].item.image();
  // Only the picture changes. The turn, crop and box set before stay, and the new 30 × 20 size
  // does not reshape the box.
  EXPECT_NE(replaced.image, turned.image);
  EXPECT_EQ(replaced.quarter_turns, 1);
  EXPECT_EQ(replaced.crop, turned.crop);
  expect_near(replaced.rect, {10, 10, 110, 60});
  // Undo runs newest first, so the third label belongs to the last of the three added pictures.
  EXPECT_EQ(test::text(o.engine.undo(o.id)), "Replace image");
  EXPECT_EQ(test::text(o.engine.undo(o.id)), "Edit content");
  EXPECT_EQ(test::text(o.engine.undo(o.id)), "Add image");
}

TEST(ImageEdits, EveryPictureFormatIsPlacedAtItsPixelSize) {
  const struct {
    const char* file;
    std::uint32_t width;
    std::uint32_t height;
  } rows[] = {
      {"rgb300.png", 6, 4},  // 300 dpi in the file, still one point per pixel
      {"gray.gif", 2, 2},   {"pal8.bmp", 6, 4},        {"rgb24.bmp", 6, 4},
      {"gray8.tif", 6, 4},  {"three-pages.tif", 6, 4},  // a file of three images gives its first
  };
  // Each row gets a fresh document, so its picture is both image 0 and added item 0.
  for (const auto& row : rows) {
    SCOPED_TRACE(row.file);
    const auto bytes =
        platform::read_whole_file(std::filesystem::path(VL_SOURCE_DIR) / "libs/create/tests/data" / row.file);
    // Must come before *bytes is read. A failure here ends the whole test, not just this row.
    ASSERT_TRUE(bytes.ok()) << bytes.error();
    Opened o;
    test::open(o, test::pages_pdf({"BT ET"}));
    ASSERT_EQ(o.apply(AddImage{std::nullopt, row.file, *bytes, 0}), "ok");
    const auto drawn = images(o, 0);
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].width, row.width);
    EXPECT_EQ(drawn[0].height, row.height);
    const edit::added::Rect rect = added(o)[0].item.rect();
    // Only the size is compared, not the position; these pictures are far smaller than the page,
    // so no shrinking enters into it.
    EXPECT_NEAR(rect[2] - rect[0], row.width, 1e-9);
    EXPECT_NEAR(rect[3] - rect[1], row.height, 1e-9);
  }
}

TEST(ImageEdits, RefusalsStoreAndRecordNothing) {
  Opened o;
  test::open(o, test::pages_pdf({"BT ET"}));
  edit::added::TextItem text;
  text.text = "Hello";
  text.rect = {72, 600, 300, 700};
  ASSERT_EQ(o.apply(AddText{text, 0}), "ok");
  // Storing any new object would raise this number, even one that no page refers to, so an
  // unchanged value shows that a refused picture left nothing behind.
  const auto count = [&] { return (*o.engine.parsed_document(o.id))->next_object_number(); };
  const std::uint32_t objects = count();
  const struct {
    Edit edit;
    const char* message;
  } rows[] = {
      {ReplaceAddedImage{"a.png", png(2, 2), 0, 0}, "that item is not an image"},
      {ReplaceAddedImage{"a.png", png(2, 2), 0, 1}, "that item is not an image"},
      {AddImage{std::nullopt, "notes.txt", test::bytes_of("just text"), 0},
       "couldn't use notes.txt: use a PNG, JPEG, JPEG 2000, TIFF, GIF or BMP image"},
      {AddImage{std::nullopt, "a.png", png(2, 2), 1}, "page 1 does not exist"},
      {EditImage{{ImageAction::Delete{}}, 0, 0}, "page 1 has no image 1"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.message);
    // A bad page in AddImage is reported by the index passed in, while EditImage's message counts
    // page and image from 1.
    EXPECT_EQ(o.apply(row.edit), row.message);
  }
  EXPECT_EQ(count(), objects);
  // The newest step is still the text, so no refusal added one of its own.
  EXPECT_EQ(test::text(o.engine.undo(o.id)), "Add text");
}

// A page drawing the image /Im (100 × 50 points at 200, 300) and a form
// /Fm, both resources of the page.
FileBytes page_with_images() {
  // The matrix stretches the unit square to the box 200, 300, 300, 350. The form is drawn after Q,
  // outside that matrix, and second, which makes it index 1.
  cos::Document doc = cos::Document::load(test::pages_pdf({"q 100 0 0 50 200 300 cm /Im Do Q /Fm Do"})).value();
  // One 8-bit gray pixel needs exactly one byte of data.
  const cos::ObjectId image =
      doc.add_object(
             cos::Object(cos::Stream(testkit::cos_dictionary("<< /Type /XObject /Subtype /Image /Width 1 /Height 1 "
                                                             "/ColorSpace /DeviceGray /BitsPerComponent 8 >>"),
                                     base::ByteVec{0x80})))
          .value();
  const cos::ObjectId form =
      doc.add_object(
             cos::Object(cos::Stream(testkit::cos_dictionary("<< /Type /XObject /Subtype /Form /BBox [0 0 10 10] >>"),
                                     base::to_vec("0 0 10 10 re f"))))
          .value();
  const cos::ObjectId page = model::pages(doc)[0].id;
  cos::Dictionary xobjects;
  xobjects.set("Im", cos::Object(image));
  xobjects.set("Fm", cos::Object(form));
  cos::Dictionary resources;
  resources.set("XObject", std::move(xobjects));
  // EXPECT rather than ASSERT, since ASSERT returns without a value and cannot be used in a
  // function that returns one.
  EXPECT_TRUE(doc.update_dictionary(page.number, 0, [&](cos::Dictionary& d) { d.set("Resources", resources); }).ok());
  return std::make_shared<const base::ReadOnlyBytes>(doc.save(cos::SaveOptions::defaults()).value().bytes);
}

TEST(ImageEdits, PageImagesMovedTurnedReplacedAndDeleted) {
  Opened o;
  test::open(o, page_with_images());
  // The form is listed beside the bitmap, so it can be addressed though it cannot be replaced.
  ASSERT_EQ(images(o, 0).size(), 2u);
  const std::uint32_t objects = (*o.engine.parsed_document(o.id))->next_object_number();
  EXPECT_EQ(o.apply(EditImage{{ImageAction::Replace{"a.png", png(2, 2)}}, 0, 1}),
            "grouped Form artwork cannot be replaced with a bitmap");
  EXPECT_EQ((*o.engine.parsed_document(o.id))->next_object_number(), objects);
  EXPECT_EQ(o.apply(EditImage{{ImageAction::Delete{}}, 0, 3}), "page 1 has no image 4");

  ASSERT_EQ(o.apply(EditImage{{ImageAction::Move{{250, 300, 350, 350}}}, 0, 0}), "ok");
  expect_near(images(o, 0)[0].rect, {250, 300, 350, 350});
  // A quarter turn about the box's centre (300, 325): 100 wide becomes 100
  // tall.
  ASSERT_EQ(o.apply(EditImage{{ImageAction::Rotate{1}}, 0, 0}), "ok");
  // The half sizes 50 and 25 swap: 300 ± 25 across and 325 ± 50 up.
  expect_near(images(o, 0)[0].rect, {275, 275, 325, 375});
  ASSERT_EQ(o.apply(EditImage{{ImageAction::Flip{true}}, 0, 0}), "ok");
  // A flip mirrors the picture inside its box, so the box stays put.
  expect_near(images(o, 0)[0].rect, {275, 275, 325, 375});
  ASSERT_EQ(o.apply(EditImage{{ImageAction::Replace{"a.png", png(3, 2)}}, 0, 0}), "ok");
  EXPECT_EQ(images(o, 0)[0].width, 3u);
  // The resource name must be a five-character prefix followed by the number of the image's
  // object.
  EXPECT_EQ(images(o, 0)[0].name, images(o, 0)[0].name.substr(0, 5) + std::to_string(images(o, 0)[0].id->number));
  ASSERT_EQ(o.apply(EditImage{{ImageAction::Delete{}}, 0, 0}), "ok");
  // The form is what remains.
  EXPECT_EQ(images(o, 0).size(), 1u);
  // Newest first, one step per accepted edit; the two refusals at the start left none.
  for (const char* label : {"Delete image", "Replace image", "Flip image", "Rotate image", "Move image"}) {
    EXPECT_EQ(test::text(o.engine.undo(o.id)), label);
  }
  EXPECT_EQ(images(o, 0).size(), 2u);
}

}  // namespace
}  // namespace vl::engine
