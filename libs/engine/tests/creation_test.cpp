// New documents from blank pages, images and text, and inputs of any kind
// made into PDFs; each result is opened again and checked with qpdf.
#include <gtest/gtest.h>

#include "base/read_only_bytes.hpp"
#include "engine/engine.hpp"
#include "engine_test_support.hpp"
#include "testkit/jpeg_samples.hpp"
#include "testkit/peer_tool.hpp"
#include "testkit/scratch_dir.hpp"

namespace vl::engine {
namespace {

using test::bytes_of;
using test::one_page_pdf;

// A JPEG photo of one colour.
FileBytes jpeg_photo(std::uint32_t width, std::uint32_t height) {
  testkit::JpegSpec spec;
  spec.width = width;
  spec.height = height;
  return std::make_shared<const base::ReadOnlyBytes>(testkit::solid_jpeg(spec, {90, 140, 30}));
}

// Opens the bytes as another session in the caller's engine and leaves it open. A file that won't
// open is recorded as a failure and counted as 0 pages, so the failed id is never dereferenced and
// the test goes on.
std::uint64_t page_count(Engine& engine, const FileBytes& pdf) {
  auto id = engine.open_bytes("new.pdf", pdf);
  EXPECT_TRUE(id.ok());
  return id.ok() ? engine.document(*id)->view().pages.size() : 0;
}

// Without qpdf this returns quietly, so the tests still pass on their other checks. A failed
// ASSERT here leaves only this helper, not the test that called it.
void expect_valid(const FileBytes& pdf) {
  if (!testkit::tool_available("qpdf")) return;
  testkit::ScratchDir dir;
  ASSERT_TRUE(testkit::write_file(dir / "new.pdf", *pdf));
  auto check = testkit::run_tool({"qpdf", "--check", (dir / "new.pdf").string()});
  EXPECT_TRUE(check.ok()) << check.out << check.err;
}

TEST(Creation, BlankImagesAndText) {
  Engine engine;
  auto blank = engine.create_blank(612, 792, 3);
  ASSERT_TRUE(blank.ok()) << blank.error().message();
  EXPECT_EQ(page_count(engine, *blank), 3u);
  expect_valid(*blank);
  // A count of 0 is refused; it doesn't give an empty document.
  EXPECT_EQ(engine.create_blank(612, 792, 0).error().message(), "invalid page size or count");

  // One page is expected for each image, whatever its size; the page dimensions are not checked
  // here.
  const DocumentInput images[] = {{"a.jpg", jpeg_photo(300, 150), std::nullopt},
                                  {"b.jpg", jpeg_photo(10, 10), std::nullopt}};
  auto made = engine.create_from_images(images, 150.0);
  ASSERT_TRUE(made.ok()) << made.error().message();
  EXPECT_EQ(page_count(engine, *made), 2u);
  expect_valid(*made);
  EXPECT_EQ(engine.create_from_images(images, 0.0).error().message(),
            "image DPI must be finite and between 1 and 1200");
  // An empty list is an error of its own, even when no DPI is given.
  EXPECT_EQ(engine.create_from_images({}, std::nullopt).error().message(), "no images");
  const DocumentInput odd[] = {{"photo.webp", bytes_of("RIFF....WEBP"), std::nullopt}};
  EXPECT_EQ(engine.create_from_image_bytes(odd).error().message(),
            "photo.webp: use a PNG, JPEG, JPEG 2000, TIFF, GIF or BMP image");

  // The line break stays within the page: two short lines make one page, not two.
  auto text = engine.create_from_bytes("notes", "one\ntwo");
  ASSERT_TRUE(text.ok());
  EXPECT_EQ(page_count(engine, *text), 1u);
  expect_valid(*text);
}

TEST(Creation, ConvertByContentThenName) {
  Engine engine;
  // `expected` holds the kind when the conversion should succeed, or the whole error message when
  // it should fail.
  struct Case {
    const char* name;
    FileBytes bytes;
    std::variant<InputKind, std::string> expected;
  };
  const Case cases[] = {
      {"report.txt", one_page_pdf(), InputKind::Pdf},  // the content decides first
      {"notes.txt", jpeg_photo(20, 20), InputKind::Image},
      {"NOTES.TXT", bytes_of("plain words"), InputKind::Text},
      {"letter.doc", bytes_of("\xD0\xCF\x11\xE0 office"),
       std::string("couldn't use letter.doc: this file type can't be converted; use a PDF, an image or a .txt file")},
      {"broken.jpg", bytes_of("\xFF\xD8\xFF"), std::string("broken.jpg: not a JPEG file")},
  };
  for (const Case& c : cases) {
    auto converted = convert_to_pdf(engine, c.name, c.bytes);
    if (const auto* kind = std::get_if<InputKind>(&c.expected)) {
      ASSERT_TRUE(converted.ok()) << c.name << ": " << converted.error().message();
      EXPECT_EQ(converted->kind, *kind) << c.name;
      if (*kind == InputKind::Pdf) {
        // FileBytes is a shared pointer, so this compares addresses: a PDF must come back as the
        // very object passed in, not as an equal copy.
        EXPECT_EQ(converted->bytes, c.bytes);
      }
      EXPECT_EQ(page_count(engine, converted->bytes), 1u);
    } else {
      // Stops the test here, because the next line may ask for an error only when there is one.
      ASSERT_FALSE(converted.ok()) << c.name;
      EXPECT_EQ(converted.error().message(), std::get<std::string>(c.expected));
    }
  }
}

}  // namespace
}  // namespace vl::engine
