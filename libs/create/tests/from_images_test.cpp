/*
 * Builds documents from image files and reads the pages, image streams and Info entries back
 * through the test helpers. from_images takes an optional DPI for the page size,
 * from_images_native_dpi uses the resolution of each image, and add_image_object puts one image
 * into an existing document without making a page. Input is either made in memory, down to bare
 * JPEG headers, or loaded from fixtures. Failures are checked for the file they name and for
 * leaving nothing behind.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "create/images.hpp"
#include "create/jpeg.hpp"
#include "create_fixture.hpp"
#include "png_maker.hpp"

namespace vl::create {
namespace {

namespace n = cos::names;
using test::jpeg_of;

using test::input_file;

TEST(FromImages, PageSizeAndContentFromTheResolution) {
  std::vector<InputFile> files = {input_file("wide.png", test::make_png(300, 150, 2, {9, 9, 9}))};
  // With no DPI given, this image gets one point per pixel.
  auto doc = from_images(files, std::nullopt);
  ASSERT_TRUE(doc.ok()) << doc.error().fmt();
  auto pages = test::pages_of(*doc);
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_EQ(test::page_size(pages[0]), (std::pair{300.0, 150.0}));
  // An image is drawn in a unit square, so the matrix scales it to the page's 300 × 150 points. q
  // and Q keep that scaling from outlasting the image.
  EXPECT_EQ(test::content_of(*doc, pages[0]), "q 300.000 0 0 150.000 0 0 cm /Im0 Do Q\n");
  const cos::Stream& image = test::page_image(*doc, pages[0]);
  EXPECT_EQ(image.dict.get_i64(n::kWidth), 300);
  EXPECT_EQ(base::as_chars(*image.dict.get_name(n::kFilter)), "FlateDecode");

  auto at_150 = from_images(files, 150.0);
  ASSERT_TRUE(at_150.ok());
  // 300 × 72 / 150 = 144 points wide and 150 × 72 / 150 = 72 high.
  EXPECT_EQ(test::page_size(test::pages_of(*at_150)[0]), (std::pair{144.0, 72.0}));
}

TEST(FromImages, LongSideCappedAndPlacedImageNot) {
  // JPEG headers only: nothing of the 20000 × 10000 image is decoded.
  base::ByteVec big = jpeg_of({test::frame(20000, 10000, 3)});
  std::vector<InputFile> files = {input_file("big.jpg", big)};
  auto doc = from_images(files, 72.0);
  ASSERT_TRUE(doc.ok()) << doc.error().fmt();
  // At 72 DPI the page would be 20000 points wide. The long side stops at 14400, and the short
  // side shrinks by the same factor of 0.72 to 7200.
  EXPECT_EQ(test::page_size(test::pages_of(*doc)[0]), (std::pair{14400.0, 7200.0}));
  // Embedded as it is.
  const cos::Stream& image = test::page_image(*doc, test::pages_of(*doc)[0]);
  EXPECT_TRUE(std::equal(image.data.bytes().begin(), image.data.bytes().end(), big.begin(), big.end()));

  cos::Document target = cos::Document::new_document();
  // The cap belongs to making pages: the size reported for a placed image stays at 20000 × 10000.
  auto placed = add_image_object(target, "big.jpg", big);
  ASSERT_TRUE(placed.ok());
  EXPECT_EQ(placed->width, 20000);
  EXPECT_EQ(placed->height, 10000);
  EXPECT_EQ(placed->pixel_width, 20000u);
  EXPECT_EQ(placed->pixel_height, 10000u);
  EXPECT_TRUE(target.object(placed->id.number)->as_stream());
}

TEST(FromImages, DpiMustBeFiniteAndInRange) {
  // An empty list is enough, because the DPI is checked before the files. The accepted limits 1
  // and 1200 get as far as the "no images" error, which shows that both are inclusive.
  std::vector<InputFile> none;
  // NaN needs its own case: it compares false with every number, so a test for too small or too
  // large alone would let it through.
  for (double dpi : {0.0, 1201.0, std::numeric_limits<double>::infinity(), std::nan("")}) {
    auto doc = from_images(none, dpi);
    ASSERT_FALSE(doc.ok());
    EXPECT_EQ(doc.error(), Error::general("image DPI must be finite and between 1 and 1200"));
  }
  EXPECT_EQ(from_images(none, 1.0).error().fmt(), "no images");
  EXPECT_EQ(from_images(none, 1200.0).error().fmt(), "no images");
}

TEST(FromImages, EveryTiffImageThenTheNextFile) {
  std::vector<InputFile> files = {input_file("scan.tif", test::fixture("three-pages.tif")),
                                  input_file("photo.png", test::fixture("rgb.png"))};
  auto doc = from_images_native_dpi(files);
  ASSERT_TRUE(doc.ok()) << doc.error().fmt();
  auto pages = test::pages_of(*doc);
  // Three pages from the TIFF, then one from the PNG, in the order of the files.
  ASSERT_EQ(pages.size(), 4u);
  // Compared as exact doubles, so the expected value is written as pixels × 72 / dpi. Each page is
  // 6 × 4 pixels at 300 dpi, or 1.44 × 0.96 points.
  EXPECT_EQ(test::page_size(pages[0]), (std::pair{6 * 72 / 300.0, 4 * 72 / 300.0}));  // 300 dpi TIFF
  EXPECT_EQ(test::page_size(pages[3]), (std::pair{6.0, 4.0}));
  auto info = doc->object(doc->trailer().get_reference(n::kInfo)->number);
  EXPECT_EQ(info->as_dict()->get(n::kTitle)->as_string()->to_text(), "scan");
  EXPECT_EQ(info->as_dict()->get(n::kProducer)->as_string()->to_text(), "Vellarin");
}

TEST(FromImages, ADamagedFileEndsTheCall) {
  base::ByteVec cut = test::fixture("rgb.png");
  // 40 bytes keep the PNG signature and the complete header chunk, 33 bytes together, and cut off
  // in the chunk after it. The file is still recognised as a PNG and fails later.
  cut.resize(40);
  std::vector<InputFile> files = {input_file("a.png", test::fixture("rgb.png")), input_file("b.png", cut),
                                  input_file("c.png", test::fixture("rgb.png"))};
  auto doc = from_images_native_dpi(files);
  ASSERT_FALSE(doc.ok());
  // The error names the damaged file. The sound file before it does not lead to a partial
  // document.
  EXPECT_EQ(doc.error().name, "b.png");
}

TEST(FromImages, TitleFromTheFirstName) {
  // Only the last dot and what follows it are removed, so "scan.01" keeps its first dot and ".png"
  // leaves an empty title that is still written. "README" also shows that the format is found from
  // the content, not the name.
  for (auto [name, title] : {std::pair{"scan.01.png", "scan.01"}, {"README", "README"}, {".png", ""}}) {
    std::vector<InputFile> files = {input_file(name, test::fixture("rgb.png"))};
    auto doc = from_images_native_dpi(files);
    ASSERT_TRUE(doc.ok());
    auto info = doc->object(doc->trailer().get_reference(n::kInfo)->number);
    EXPECT_EQ(info->as_dict()->get(n::kTitle)->as_string()->to_text(), title);
  }
}

TEST(FromImages, SoftMaskOnlyWhenSomePixelIsTransparent) {
  // Both fixtures are RGBA by name; what decides is the alpha values, not the presence of the
  // channel.
  for (auto [name, has_mask] : {std::pair{"rgba.png", true}, {"opaque-rgba.png", false}}) {
    std::vector<InputFile> files = {input_file(name, test::fixture(name))};
    auto doc = from_images_native_dpi(files);
    ASSERT_TRUE(doc.ok());
    const cos::Stream& image = test::page_image(*doc, test::pages_of(*doc)[0]);
    ASSERT_EQ(image.dict.contains_key(n::kSMask), has_mask) << name;
    if (has_mask) {
      const cos::Stream& mask = test::stream_at(*doc, *image.dict.get(n::kSMask));
      EXPECT_EQ(base::as_chars(*mask.dict.get_name(n::kColorSpace)), "DeviceGray");
      // One byte per pixel in row order. Every sixth value is 0, so the first column of the
      // 6-pixel rows is transparent.
      EXPECT_EQ(mask.decoded_content().value(),
                (base::ByteVec{0, 255, 255, 255, 255, 255, 0, 255, 255, 255, 255, 255,
                               0, 255, 255, 255, 255, 255, 0, 255, 255, 255, 255, 255}));
    }
  }
}

TEST(FromImages, SoundProfilesSharedOthersDropped) {
  base::ByteVec profile = test::srgb_profile();
  auto with_profile = [&](const base::ByteVec& p) {
    // One APP2 chunk holds the profile (it is far below 64 KiB).
    return jpeg_of({test::icc_chunk(1, 1, p), test::frame(8, 8, 3)});
  };
  // Two files with the same profile: both pages must refer to one stored profile object, which the
  // comparison of the two references proves.
  std::vector<InputFile> files = {input_file("a.jpg", with_profile(profile)),
                                  input_file("b.jpg", with_profile(profile))};
  auto doc = from_images_native_dpi(files);
  ASSERT_TRUE(doc.ok());
  auto pages = test::pages_of(*doc);
  const auto* a = test::page_image(*doc, pages[0]).dict.get_array(n::kColorSpace);
  ASSERT_NE(a, nullptr);
  auto a_ref = (*a)[1].as_reference();
  const auto* b = test::page_image(*doc, pages[1]).dict.get_array(n::kColorSpace);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(a_ref, (*b)[1].as_reference());
  const cos::Stream& icc = test::stream_at(*doc, (*a)[1]);
  EXPECT_EQ(icc.dict.get_i64(n::kN), 3);
  EXPECT_EQ(base::as_chars(*icc.dict.get_name(n::kAlternate)), "DeviceRGB");
  EXPECT_EQ(icc.decoded_content().value(), profile);

  // Each profile has one defect: 127 bytes is one short of the 128-byte ICC header, GRAY does not
  // fit three components, and byte 36 starts the signature that marks ICC data.
  base::ByteVec short_profile(profile.begin(), profile.begin() + 127);
  base::ByteVec gray_profile = test::icc_profile("GRAY");  // for an RGB image
  base::ByteVec no_magic = profile;
  no_magic[36] = 'x';
  for (const base::ByteVec& bad : {short_profile, gray_profile, no_magic}) {
    std::vector<InputFile> one = {input_file("c.jpg", with_profile(bad))};
    auto plain = from_images_native_dpi(one);
    // A bad profile is not an error. The image goes in with plain DeviceRGB instead.
    ASSERT_TRUE(plain.ok());
    const cos::Stream& image = test::page_image(*plain, test::pages_of(*plain)[0]);
    EXPECT_EQ(base::as_chars(*image.dict.get_name(n::kColorSpace)), "DeviceRGB");
  }
}

TEST(AddImageObject, AFailedFileLeavesTheDocumentAlone) {
  cos::Document doc = cos::Document::new_document();
  // The next free number shows whether an object was added. It must not move, so nothing may be
  // stored before the image has been accepted.
  auto before = doc.next_object_number();
  auto placed = add_image_object(doc, "x.webp", base::to_vec("RIFF...."));
  ASSERT_FALSE(placed.ok());
  EXPECT_EQ(placed.error().fmt(), "x.webp: use a PNG, JPEG, JPEG 2000, TIFF, GIF or BMP image");
  EXPECT_EQ(doc.next_object_number(), before);
}

}  // namespace
}  // namespace vl::create
