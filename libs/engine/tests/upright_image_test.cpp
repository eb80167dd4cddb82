// Sideways photographs turned upright before they are placed: each of the
// eight EXIF orientations on a picture whose four quarters have their own
// colours, the JFIF density, and the inputs that must pass untouched.
#include "engine/upright_image.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <string>

#include "base/read_only_bytes.hpp"
#include "engine/engine.hpp"
#include "imaging/dct.hpp"
#include "testkit/corpus.hpp"
#include "testkit/jpeg_samples.hpp"
#include "testkit/peer_tool.hpp"
#include "testkit/scratch_dir.hpp"

namespace vl::engine::upright_image {
namespace {

// The EXIF segment (big- or little-endian TIFF) holding one orientation
// entry, put right after the JFIF header or the start-of-image marker.
base::ByteVec with_orientation(base::ByteVec jpeg, std::uint16_t orientation, bool little = false) {
  // Splits a value into two bytes in the chosen order: 0x0112 becomes 01 12 in big-endian and 12
  // 01 in little-endian.
  const auto u16 = [&](std::uint16_t v) -> std::array<std::uint8_t, 2> {
    return little ? std::array<std::uint8_t, 2>{std::uint8_t(v & 0xFF), std::uint8_t(v >> 8)}
                  : std::array<std::uint8_t, 2>{std::uint8_t(v >> 8), std::uint8_t(v & 0xFF)};
  };
  // The eight-byte TIFF header: byte-order mark, the number 42, and the offset of the first
  // directory. That offset is 8 because the directory follows the header directly.
  base::ByteVec tiff = little ? base::ByteVec{'I', 'I', 42, 0, 8, 0, 0, 0} : base::ByteVec{'M', 'M', 0, 42, 0, 0, 0, 8};
  const auto put = [&](std::array<std::uint8_t, 2> v) { tiff.insert(tiff.end(), v.begin(), v.end()); };
  put(u16(1));       // one entry
  put(u16(0x0112));  // orientation
  put(u16(3));       // SHORT
  // The entry's count is a 32-bit field written as two halves. The value 1 is therefore 1, 0 in
  // little-endian and 0, 1 in big-endian.
  put(u16(little ? 1 : 0));
  put(u16(little ? 0 : 1));
  // A SHORT fills the first two bytes of the four-byte value field in either byte order, so the
  // padding comes after it.
  put(u16(orientation));
  put(u16(0));
  // A next-directory offset of zero ends the chain.
  tiff.insert(tiff.end(), {0, 0, 0, 0});
  base::ByteVec segment = {0xFF, 0xE1, 0, 0, 'E', 'x', 'i', 'f', 0, 0};
  segment.insert(segment.end(), tiff.begin(), tiff.end());
  // The segment length is big-endian whatever the TIFF order, and it counts its own two bytes but
  // not the marker. Here 10 bytes of prefix and 26 of TIFF make 36, so 34 is stored. It can only
  // be filled in once the TIFF data has been appended.
  segment[2] = static_cast<std::uint8_t>((segment.size() - 2) >> 8);
  segment[3] = static_cast<std::uint8_t>((segment.size() - 2) & 0xFF);
  std::size_t at = 2;
  // A JFIF header must stay first, so the insertion point moves behind it. Its length field starts
  // at offset 4 and counts itself: a length of 16 puts the EXIF segment at offset 20. Without that
  // header the segment goes in at offset 2, right after the start-of-image marker.
  if (jpeg.size() > 4 && jpeg[2] == 0xFF && jpeg[3] == 0xE0) at = 4 + (jpeg[4] << 8 | jpeg[5]);
  jpeg.insert(jpeg.begin() + static_cast<std::ptrdiff_t>(at), segment.begin(), segment.end());
  return jpeg;
}

// The enumerators index kRgb, and colour_at casts an index back to Colour, so both must keep the
// same order.
enum Colour { Red, Green, Blue, White };
constexpr std::array<std::array<int, 3>, 4> kRgb = {{{230, 20, 20}, {20, 200, 20}, {20, 20, 230}, {250, 250, 250}}};

// 64 × 32, stored red | green over blue | white.
base::ByteVec quarters(const testkit::JpegSpec& base_spec) {
  // Only the size is overridden; markers, density and the other settings of the caller's spec
  // carry through.
  testkit::JpegSpec spec = base_spec;
  spec.width = 64;
  spec.height = 32;
  return testkit::make_jpeg(spec, [&](std::uint32_t y, std::uint8_t* out) {
    for (std::uint32_t x = 0; x < 64; ++x) {
      const Colour c = y < 16 ? (x < 32 ? Red : Green) : (x < 32 ? Blue : White);
      for (int i = 0; i < 3; ++i) out[x * 3 + i] = static_cast<std::uint8_t>(kRgb[c][i]);
    }
  });
}

// Picks the palette colour with the smallest sum of absolute channel differences, since JPEG does
// not give back exact values. A pixel of 225, 30, 25 is 20 away from Red and 380 from Green, so it
// counts as Red. The image must have three samples a pixel, and x and y must lie inside it.
Colour colour_at(const imaging::SampleImage& image, std::uint32_t x, std::uint32_t y) {
  const std::size_t at = (std::size_t{y} * image.width + x) * 3;
  int best = 0;
  int best_distance = 1 << 30;
  for (int c = 0; c < 4; ++c) {
    int distance = 0;
    for (int i = 0; i < 3; ++i) distance += std::abs(image.samples[at + i] - kRgb[c][i]);
    if (distance < best_distance) {
      best_distance = distance;
      best = c;
    }
  }
  return static_cast<Colour>(best);
}

// Runs the seven orientations that need a change in both byte orders, and recognises the result by
// the colour found in each quarter.
TEST(UprightImage, TurnsEachOrientation) {
  struct Case {
    std::uint16_t orientation;
    std::array<Colour, 4> corners;  // top left, top right, bottom left, bottom right
  };
  // Orientation 6 needs a quarter turn clockwise: the stored left column, Red over Blue, becomes
  // the top row read as Blue, Red, and the right column becomes White, Green below it.
  const Case cases[] = {
      {2, {Green, Red, White, Blue}}, {3, {White, Blue, Green, Red}}, {4, {Blue, White, Red, Green}},
      {5, {Red, Blue, Green, White}}, {6, {Blue, Red, White, Green}}, {7, {White, Green, Blue, Red}},
      {8, {Green, White, Red, Blue}},
  };
  const base::ByteVec stored = quarters({});
  for (const bool little : {false, true}) {
    for (const Case& c : cases) {
      const base::ByteVec input = with_orientation(stored, c.orientation, little);
      // Confirms that the inserted segment is readable, so a later failure points to the turning
      // and not to the test's own header.
      ASSERT_EQ(exif_orientation(input), c.orientation);
      const std::optional<base::ByteVec> turned = upright_jpeg(input);
      ASSERT_TRUE(turned.has_value()) << c.orientation;
      // The pixels are already turned, so an orientation left in the file would make a reader turn
      // them a second time.
      EXPECT_FALSE(exif_orientation(*turned).has_value());
      auto decoded = imaging::decode_dct(*turned, {});
      ASSERT_TRUE(decoded.ok());
      const imaging::SampleImage& image = decoded->image;
      // Orientations 5 to 8 exchange rows and columns, so 64 × 32 becomes 32 × 64; 2 to 4 keep the
      // size.
      const bool swapped = c.orientation >= 5;
      EXPECT_EQ(image.width, swapped ? 32u : 64u);
      EXPECT_EQ(image.height, swapped ? 64u : 32u);
      const std::uint32_t w = image.width, h = image.height;
      // Samples the centre of each quarter, such as (16, 8) and (48, 24) in a 64 × 32 picture,
      // away from the colour borders where compression blurs.
      const std::array<Colour, 4> seen = {colour_at(image, w / 4, h / 4), colour_at(image, w * 3 / 4, h / 4),
                                          colour_at(image, w / 4, h * 3 / 4), colour_at(image, w * 3 / 4, h * 3 / 4)};
      EXPECT_EQ(seen, c.corners) << "orientation " << c.orientation << (little ? " (II)" : " (MM)");
    }
  }
}

// jpegtran turns the stored picture losslessly; ours, decoded, turned and
// encoded again, must show the same pixels within the re-encoding's error.
TEST(UprightImage, PixelsMatchJpegtran) {
  if (!testkit::tool_available("jpegtran")) GTEST_SKIP() << "jpegtran is not installed";
  testkit::JpegSpec spec;
  spec.width = 64;
  spec.height = 32;
  // Smooth ramps with a diagonal edge: every turn and flip moves them
  // somewhere else.
  const base::ByteVec stored = testkit::make_jpeg(spec, [](std::uint32_t y, std::uint8_t* out) {
    for (std::uint32_t x = 0; x < 64; ++x) {
      // The ramps stay within a byte: x reaches 63 × 4 = 252 and y reaches 31 × 8 = 248.
      out[x * 3] = static_cast<std::uint8_t>(x * 4);
      out[x * 3 + 1] = static_cast<std::uint8_t>(y * 8);
      out[x * 3 + 2] = x > 2 * y ? 220 : 30;
    }
  });
  const testkit::ScratchDir dir;
  ASSERT_TRUE(testkit::write_file(dir.path() / "stored.jpg", stored));
  const std::pair<std::uint16_t, std::vector<std::string>> cases[] = {
      {2, {"-flip", "horizontal"}}, {3, {"-rotate", "180"}}, {4, {"-flip", "vertical"}}, {5, {"-transpose"}},
      {6, {"-rotate", "90"}},       {7, {"-transverse"}},    {8, {"-rotate", "270"}},
  };
  for (const auto& [orientation, transform] : cases) {
    SCOPED_TRACE(orientation);
    // With -perfect, jpegtran fails instead of leaving partial edge blocks unturned. Both sides of
    // the picture are multiples of 16, so there are no such blocks.
    std::vector<std::string> argv = {"jpegtran", "-perfect"};
    argv.insert(argv.end(), transform.begin(), transform.end());
    argv.insert(argv.end(), {"-outfile", (dir.path() / "theirs.jpg").string(), (dir.path() / "stored.jpg").string()});
    const testkit::ProcessResult ran = testkit::run_tool(argv);
    ASSERT_TRUE(ran.ok()) << ran.describe() << ran.err;
    auto theirs = imaging::decode_dct(testkit::read_file(dir.path() / "theirs.jpg"), {});
    const std::optional<base::ByteVec> turned = upright_jpeg(with_orientation(stored, orientation));
    ASSERT_TRUE(turned.has_value() && theirs.ok());
    auto ours = imaging::decode_dct(*turned, {});
    ASSERT_TRUE(ours.ok());
    // Equal sizes are required first, because the loop below uses one index for both sample
    // arrays.
    ASSERT_EQ(ours->image.width, theirs->image.width);
    ASSERT_EQ(ours->image.height, theirs->image.height);
    double total = 0;
    int worst = 0;
    for (std::size_t i = 0; i < ours->image.samples.size(); ++i) {
      const int d = std::abs(int(ours->image.samples[i]) - int(theirs->image.samples[i]));
      total += d;
      worst = std::max(worst, d);
    }
    // The mean would rise if the picture were turned the wrong way, while the looser limit on the
    // worst sample leaves room for ringing at the diagonal edge.
    EXPECT_LT(total / static_cast<double>(ours->image.samples.size()), 4.0);
    EXPECT_LT(worst, 64);
  }
}

TEST(UprightImage, KeepsTheDensityTurnedWithThePicture) {
  testkit::JpegSpec spec;
  spec.jfif_marker = true;
  spec.density_unit = 1;
  spec.x_density = 300;
  spec.y_density = 150;
  const base::ByteVec stored = quarters(spec);
  EXPECT_EQ(jfif_density(stored), (imaging::JfifDensity{1, 300, 150}));
  const auto sideways = upright_jpeg(with_orientation(stored, 6));
  ASSERT_TRUE(sideways.has_value());
  // A quarter turn swaps the two densities along with the sides, so the printed size turns with
  // the picture. The half turn below leaves them as they were.
  EXPECT_EQ(jfif_density(*sideways), (imaging::JfifDensity{1, 150, 300}));
  const auto turned = upright_jpeg(with_orientation(stored, 3));
  ASSERT_TRUE(turned.has_value());
  EXPECT_EQ(jfif_density(*turned), (imaging::JfifDensity{1, 300, 150}));

  // Unit 0 states only an aspect ratio; a header after the start of scan
  // is not the file's.
  spec.density_unit = 0;
  EXPECT_FALSE(jfif_density(quarters(spec)).has_value());
  const base::ByteVec late = {0xFF, 0xD8, 0xFF, 0xDA, 0x00, 0x02, 0xFF, 0xE0, 0x00, 0x10, 'J',  'F',
                              'I',  'F',  0x00, 0x01, 0x02, 0x01, 0x00, 0x48, 0x00, 0x48, 0x00, 0x00};
  EXPECT_FALSE(jfif_density(late).has_value());
}

TEST(UprightImage, PassesOtherInputThroughUntouched) {
  const base::ByteVec png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  const base::ByteVec plain = quarters({});
  // Value 1 means already upright, and 9 is outside the defined range of 1 to 8.
  const base::ByteVec upright_already = with_orientation(plain, 1);
  const base::ByteVec bad_value = with_orientation(plain, 9);
  base::ByteVec truncated_exif = with_orientation(plain, 6);
  truncated_exif[5] = 200;  // the segment claims more than the file has
  testkit::JpegSpec huge;
  // This makes 67,240,000 pixels; one grey component at low quality keeps the encoded file small.
  // Its orientation, 3, would otherwise call for a turn, so only the size can be what lets it pass
  // through.
  huge.width = 8200;
  huge.height = 8200;
  huge.components = 1;
  huge.input = JCS_GRAYSCALE;
  huge.stored = JCS_GRAYSCALE;
  huge.quality = 10;
  const base::ByteVec too_big = with_orientation(testkit::solid_jpeg(huge, {128}), 3);
  const base::ByteVec* const inputs[] = {&png, &plain, &upright_already, &bad_value, &truncated_exif, &too_big};
  for (const base::ByteVec* input : inputs) {
    const Upright result = upright(*input);
    EXPECT_FALSE(result.rewritten.has_value());
    // Comparing addresses, not contents, shows that the result refers to the caller's buffer
    // without a copy. That buffer must therefore outlive the result.
    EXPECT_EQ(result.bytes().data(), input->data());
  }
}

TEST(UprightImage, GreyStaysGreyAndCmykBecomesRgb) {
  testkit::JpegSpec grey;
  grey.components = 1;
  grey.input = JCS_GRAYSCALE;
  grey.stored = JCS_GRAYSCALE;
  const auto grey_turned = upright_jpeg(with_orientation(testkit::solid_jpeg(grey, {90}), 8));
  ASSERT_TRUE(grey_turned.has_value());
  auto grey_decoded = imaging::decode_dct(*grey_turned, {});
  ASSERT_TRUE(grey_decoded.ok());
  EXPECT_EQ(grey_decoded->colour, imaging::DctColour::Gray);
  // Orientation 8 swaps the sides, so this width is the stored height, which the spec leaves at
  // its default.
  EXPECT_EQ(grey_decoded->image.width, 48u);

  testkit::JpegSpec cmyk;
  cmyk.components = 4;
  cmyk.input = JCS_CMYK;
  cmyk.stored = JCS_CMYK;
  cmyk.adobe_marker = true;
  // Adobe's inverted convention: 255 is no ink, so this is pure cyan.
  const auto cmyk_turned = upright_jpeg(with_orientation(testkit::solid_jpeg(cmyk, {0, 255, 255, 255}), 6));
  ASSERT_TRUE(cmyk_turned.has_value());
  auto rgb = imaging::decode_dct(*cmyk_turned, {});
  ASSERT_TRUE(rgb.ok());
  EXPECT_EQ(rgb->colour, imaging::DctColour::Rgb);
  const std::uint8_t* pixel = rgb->image.samples.data();
  // Pure cyan is 0, 255, 255 in RGB; the margin of 20 on each channel absorbs conversion and
  // compression error.
  EXPECT_LT(pixel[0], 20);
  EXPECT_GT(pixel[1], 235);
  EXPECT_GT(pixel[2], 235);
}

TEST(UprightImage, NewDocumentsAndPlacedPicturesAreUpright) {
  // A 64 × 32 photo stored sideways becomes a 32 × 64 page.
  Engine engine;
  // Orientation 6 swaps the sides, so a page that ignored it would come out 64 wide and 32 high.
  const FileBytes photo = std::make_shared<const base::ReadOnlyBytes>(with_orientation(quarters({}), 6));
  const DocumentInput images[] = {{"photo.jpg", photo, std::nullopt}};
  auto made = engine.create_from_images(images, 72.0);
  ASSERT_TRUE(made.ok()) << made.error().message();
  auto id = engine.open_bytes("new.pdf", *made);
  ASSERT_TRUE(id.ok());
  // At 72 dpi one pixel is one point, so the page size equals the turned pixel size. It is read
  // from the reopened bytes and so covers what was actually written.
  const auto& page = engine.document(*id)->view().pages.at(0);
  EXPECT_FLOAT_EQ(page.width, 32.0f);
  EXPECT_FLOAT_EQ(page.height, 64.0f);
}

}  // namespace
}  // namespace vl::engine::upright_image
