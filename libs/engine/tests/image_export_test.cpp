// Save Image As through the engine: a stored JPEG comes back byte for byte,
// other pictures as PNG; what is not a bitmap of the page is refused.
#include <gtest/gtest.h>

#include "base/read_only_bytes.hpp"
#include "engine/engine.hpp"
#include "engine_test_support.hpp"
#include "imaging/encode_image.hpp"

namespace vl::engine {
namespace {

using test::Opened;

FileBytes encoded(imaging::ImageFormat format) {
  // The alpha bytes are 0x80 too, so the picture is half transparent where the format keeps alpha.
  const base::ByteVec rgba(std::size_t{8} * 6 * 4, 0x80);
  return std::make_shared<const base::ReadOnlyBytes>(imaging::encode_image(8, 6, rgba, format, 90).value());
}

// An unexpected success comes back as "exported", so the comparison fails with a readable value.
std::string refusal(const Opened& o, std::size_t page, std::size_t index) {
  auto r = o.session().export_image(page, index);
  return r.ok() ? "exported" : r.error();
}

TEST(ImageExport, JpegKeptPngMadeOthersRefused) {
  Opened o;
  test::open(o, test::pages_pdf({"BT ET", "BT ET"}));
  const FileBytes jpeg = encoded(imaging::ImageFormat::Jpeg);
  ASSERT_EQ(o.apply(AddImage{std::nullopt, "photo.jpg", jpeg, 0}), "ok");
  ASSERT_EQ(o.apply(AddImage{std::nullopt, "plan.png", encoded(imaging::ImageFormat::Png), 0}), "ok");
  // Page index 1 gets a PDF page as its background, which is drawn as a Form and not as a bitmap.
  ASSERT_EQ(o.apply(Background{{1}, {}, PictureSource{"page.pdf", test::one_page_pdf(), 0}, false}), "ok");

  auto photo = o.session().export_image(0, 0);
  ASSERT_TRUE(photo.ok()) << photo.error();
  EXPECT_EQ(photo->extension, "jpg");
  EXPECT_TRUE(photo->bytes == *jpeg);
  auto plan = o.session().export_image(0, 1);
  ASSERT_TRUE(plan.ok()) << plan.error();
  EXPECT_EQ(plan->extension, "png");
  // A PNG signature is eight bytes long with 'P' second; the length is checked before indexing.
  ASSERT_GE(plan->bytes.size(), 8u);
  EXPECT_EQ(plan->bytes[1], 'P');

  // Indices count from 0 and messages from 1. A page past the end gets the same wording as a
  // missing image.
  EXPECT_EQ(refusal(o, 0, 2), "page 1 has no image 3");
  EXPECT_EQ(refusal(o, 7, 0), "page 8 has no image 1");
  EXPECT_EQ(refusal(o, 1, 0),
            "grouped Form artwork is not a bitmap; Save Image As is only available for raster images");
}

}  // namespace
}  // namespace vl::engine
