/*
 * Feeds read_picture pictures built in memory and checks what comes back: decoded colour samples
 * with separate opacity for PNG, the untouched file bytes for JPEG, and an error for input it must
 * refuse. The PNG inputs pass through encode_image first, so a fault in the encoder can fail these
 * tests too.
 */
#include "imaging/picture.hpp"

#include <gtest/gtest.h>

#include "imaging/encode_image.hpp"
#include "testkit/jpeg_samples.hpp"

namespace vl::imaging {
namespace {

// Even pixels are black and odd ones red at full strength for the opacity: with alpha 128 the red
// byte is 0, 128, 0 and so on.
base::ByteVec png(std::uint32_t width, std::uint32_t height, std::uint8_t alpha) {
  base::ByteVec rgba;
  for (std::uint32_t i = 0; i < width * height; ++i) {
    // Premultiplied: a colour never above its opacity.
    const std::uint8_t c = static_cast<std::uint8_t>(alpha * (i % 2));
    rgba.insert(rgba.end(), {c, 0, 0, alpha});
  }
  return encode_image(width, height, rgba, ImageFormat::Png, 90).value();
}

TEST(ReadPicture, PngSamplesAndOpacity) {
  const Picture opaque = read_picture(png(3, 2, 255)).value();
  EXPECT_EQ(opaque.width, 3u);
  EXPECT_EQ(opaque.height, 2u);
  EXPECT_EQ(opaque.components, 3u);
  EXPECT_FALSE(opaque.jpeg);
  EXPECT_EQ(opaque.data, (base::ByteVec{0, 0, 0, 255, 0, 0, 0, 0, 0, 255, 0, 0, 0, 0, 0, 255, 0, 0}));
  // A fully opaque alpha channel needs no mask.
  EXPECT_TRUE(opaque.alpha.empty());
  const Picture translucent = read_picture(png(2, 1, 128)).value();
  EXPECT_EQ(translucent.alpha, (base::ByteVec{128, 128}));
}

TEST(ReadPicture, JpegKeptAsItIs) {
  testkit::JpegSpec spec;
  spec.width = 40;
  spec.height = 30;
  // The callback fills 120 bytes, one row of 40 RGB pixels.
  const base::ByteVec jpeg = testkit::make_jpeg(spec, [](std::uint32_t, std::uint8_t* out) {
    for (int i = 0; i < 40 * 3; ++i) out[i] = 100;
  });
  const Picture picture = read_picture(jpeg).value();
  EXPECT_TRUE(picture.jpeg);
  EXPECT_EQ(picture.width, 40u);
  EXPECT_EQ(picture.height, 30u);
  EXPECT_EQ(picture.components, 3u);
  EXPECT_EQ(picture.data, jpeg);
}

TEST(ReadPicture, Refusals) {
  base::ByteVec cut = png(4, 4, 255);
  // Half the file still holds the PNG signature, so the failure comes from decoding, not from
  // format detection.
  cut.resize(cut.size() / 2);
  Limits small;
  // One less than the 4 × 4 = 16 pixels of the picture tested against it.
  small.max_pixels = 15;
  const struct {
    base::ByteVec bytes;
    Limits limits;
    std::string message;
  } rows[] = {
      {base::to_vec("GIF89a"), {}, "not a PNG or JPEG picture"},
      {{}, {}, "not a PNG or JPEG picture"},
      {png(4, 4, 255), small, "the picture has more than 15 pixels"},
      {base::ByteVec{0xFF, 0xD8, 0xFF, 0xE0}, {}, ""},
      {cut, {}, ""},
  };
  for (const auto& row : rows) {
    const auto read = read_picture(row.bytes, row.limits);
    ASSERT_FALSE(read.ok());
    // Damaged data fails with the codec's own words.
    if (!row.message.empty()) {
      EXPECT_EQ(read.error(), row.message);
    }
  }
}

}  // namespace
}  // namespace vl::imaging
