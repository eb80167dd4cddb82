// Every decoding reader over the fixture images of tests/data (made by
// make_fixtures.py with known pixels).
#include <gtest/gtest.h>

#include "create/images.hpp"
#include "create_fixture.hpp"
#include "png_maker.hpp"

namespace vl::create {
namespace {

namespace n = cos::names;
using test::gray_rule;
using test::rgb_rule;

// Alpha 0 in column 0, opaque elsewhere (rgba.png, rgba32-v5.bmp).
base::ByteVec first_column_clear(std::uint32_t w, std::uint32_t h) {
  // One byte per pixel, row by row, in the layout the soft mask is compared in.
  base::ByteVec out;
  for (std::uint32_t y = 0; y < h; ++y)
    for (std::uint32_t x = 0; x < w; ++x) out.push_back(x == 0 ? 0 : 255);
  return out;
}

base::ByteVec palette_rule(std::uint32_t w, std::uint32_t h) {
  // The colour index runs along the diagonals, so both a row and a column shift change the result.
  // Row 0 of a 6 wide image uses the indexes 0, 1, 2, 3, 0, 1 and row 1 starts at 1.
  const std::uint8_t colours[4][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {9, 9, 9}};
  base::ByteVec out;
  for (std::uint32_t y = 0; y < h; ++y)
    for (std::uint32_t x = 0; x < w; ++x) out.insert(out.end(), colours[(x + y) % 4], colours[(x + y) % 4] + 3);
  return out;
}

// What one fixture must turn into. The data is compared whole, and an alpha of nullopt means that
// the reader must give no soft mask at all.
struct Case {
  const char* file;
  const char* colour_space;
  std::int64_t bpc;
  base::ByteVec data;
  std::optional<base::ByteVec> alpha;
  // The value expected when a file states no resolution, so most cases can leave it out.
  double dpi = 72;
  bool inverted = false;  // Decode [1 0]
};

TEST(Readers, SamplesColourAndAlphaOfEveryFormat) {
  // Of the 24 alpha values the first six, which are row 0, are half clear. A partial value shows
  // that alpha is kept as a range and not cut down to on or off.
  base::ByteVec alpha_row0_half;
  for (int i = 0; i < 24; ++i) alpha_row0_half.push_back(i < 6 ? 128 : 255);
  // Cyan follows the column and magenta the row, so the last pixel of the last row is 50, 60, 30,
  // 40. These are the stored ink amounts, with no conversion to RGB.
  base::ByteVec cmyk;
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 6; ++x) cmyk.insert(cmyk.end(), {std::uint8_t(10 * x), std::uint8_t(20 * y), 30, 40});
  // Palette entry i is the colour i, 255 - i, 0. Entry 3 is the transparent one: its pixels are
  // expected as black with alpha 0, not in the colour of the entry.
  base::ByteVec gif_pixels, gif_alpha;
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 6; ++x) {
      int i = (x + y) % 4;
      gif_pixels.insert(gif_pixels.end(), {std::uint8_t(i == 3 ? 0 : i), std::uint8_t(i == 3 ? 0 : 255 - i), 0});
      gif_alpha.push_back(i == 3 ? 0 : 255);
    }
  // A two-colour bitmap comes out as one gray byte per pixel, not as packed bits.
  base::ByteVec checker;
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 6; ++x) checker.push_back((x + y) % 2 ? 255 : 0);

  // The two bilevel TIFFs expect the same packed bytes, one byte for a row of eight pixels. What
  // differs is the Decode entry, which turns the meaning round without touching the samples. The
  // one-bit PNG is widened to a byte per sample instead.
  const Case cases[] = {
      {"rgb.png", "DeviceRGB", 8, rgb_rule(6, 4), std::nullopt},
      {"rgb300.png", "DeviceRGB", 8, rgb_rule(6, 4), std::nullopt, 11811 * 0.0254},  // pHYs in metres
      {"rgba.png", "DeviceRGB", 8, rgb_rule(6, 4), first_column_clear(6, 4)},
      {"opaque-rgba.png", "DeviceRGB", 8, rgb_rule(6, 4), std::nullopt},  // opaque alpha is dropped
      {"gray16.png", "DeviceGray", 8, gray_rule(6, 4), std::nullopt},     // high bytes
      {"gray1.png", "DeviceGray", 8, {255, 0, 255, 0, 0, 0, 0, 0, 0, 255, 0, 255, 0, 0, 0, 0}, std::nullopt},
      {"palette-trns.png", "DeviceRGB", 8, {255, 0, 0, 0, 255, 0, 0, 0, 255}, base::ByteVec{0, 255, 255}},
      {"gray8.tif", "DeviceGray", 8, gray_rule(6, 4), std::nullopt, 300},
      {"bilevel-black-is-zero.tif", "DeviceGray", 1, {0b10100000, 0b01010000}, std::nullopt, 300},
      {"bilevel-white-is-zero.tif", "DeviceGray", 1, {0b10100000, 0b01010000}, std::nullopt, 300, true},
      {"rgb16.tif", "DeviceRGB", 8, rgb_rule(6, 4), std::nullopt, 300},
      {"tiled-gray.tif", "DeviceGray", 8, gray_rule(20, 18), std::nullopt},  // 16 × 16 tiles, no resolution
      {"cmyk.tif", "DeviceCMYK", 8, cmyk, std::nullopt, 300},                // as stored, no Decode
      {"rgba.tif", "DeviceRGB", 8, rgb_rule(6, 4), alpha_row0_half, 300},
      {"indexed-transparent.gif", "DeviceRGB", 8, gif_pixels, gif_alpha},
      {"gray.gif", "DeviceGray", 8, {0, 85, 170, 255}, std::nullopt},  // R = G = B
      {"rgb24.bmp", "DeviceRGB", 8, rgb_rule(6, 4), std::nullopt},
      {"rgb32.bmp", "DeviceRGB", 8, rgb_rule(6, 4), std::nullopt},  // the fourth byte is no alpha
      {"rgba32-v5.bmp", "DeviceRGB", 8, rgb_rule(6, 4), first_column_clear(6, 4)},
      {"pal8.bmp", "DeviceRGB", 8, palette_rule(6, 4), std::nullopt},
      {"pal4.bmp", "DeviceRGB", 8, palette_rule(6, 4), std::nullopt},
      {"pal1.bmp", "DeviceGray", 8, checker, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    auto images = read_images(c.file, test::fixture(c.file));
    ASSERT_TRUE(images.ok()) << images.error().fmt();
    ASSERT_EQ(images->size(), 1u);
    const SourceImage& image = images->front();
    EXPECT_FALSE(image.passthrough);
    EXPECT_EQ(base::as_chars(*image.dict.get_name(n::kColorSpace)), c.colour_space);
    EXPECT_EQ(image.dict.get_i64(n::kBitsPerComponent), c.bpc);
    EXPECT_EQ(image.data, c.data);
    EXPECT_EQ(image.soft_mask.has_value(), c.alpha.has_value());
    // Guarded because the line above only notes a mismatch and goes on; without the test an absent
    // mask would be dereferenced.
    if (image.soft_mask && c.alpha) {
      EXPECT_EQ(image.soft_mask->data, *c.alpha);
    }
    EXPECT_NEAR(image.dpi_x, c.dpi, 1e-9);
    EXPECT_NEAR(image.dpi_y, c.dpi, 1e-9);
    EXPECT_EQ(image.dict.contains_key(n::kDecode), c.inverted);
    // None of these fixtures may yield a profile; PngResolutionAndProfile covers a file that has
    // one.
    EXPECT_FALSE(image.icc_profile.has_value());
  }
}

TEST(Readers, EveryImageOfATiff) {
  auto images = read_images("scan.tif", test::fixture("three-pages.tif"));
  ASSERT_TRUE(images.ok()) << images.error().fmt();
  // The three pages differ in colour space or size, so the checks below also show that they arrive
  // in file order.
  ASSERT_EQ(images->size(), 3u);
  EXPECT_EQ(base::as_chars(*(*images)[0].dict.get_name(n::kColorSpace)), "DeviceGray");
  EXPECT_EQ(base::as_chars(*(*images)[1].dict.get_name(n::kColorSpace)), "DeviceRGB");
  EXPECT_EQ((*images)[2].width, 2u);
}

TEST(Readers, PngResolutionAndProfile) {
  base::ByteVec chunks;
  base::ByteVec phys;
  // Horizontal value first, then vertical, then a unit byte of 1 for the metre. 5906 * 0.0254 is
  // 150.0124 dpi and 11811 * 0.0254 is 299.9994, so swapped axes would be noticed.
  test::put_u32(phys, 5906);  // 150 dpi
  test::put_u32(phys, 11811);
  phys.push_back(1);
  test::put_chunk(chunks, "pHYs", phys);
  base::ByteVec profile = test::srgb_profile();
  uLongf size = compressBound(static_cast<uLong>(profile.size()));
  // The profile name, the NUL that ends it and a zero for the compression method. The length of 6
  // is given because the view would otherwise end at the first NUL.
  base::ByteVec iccp = base::to_vec(std::string_view("sRGB\0\0", 6));
  base::ByteVec packed(size);
  compress(packed.data(), &size, profile.data(), static_cast<uLong>(profile.size()));
  // The buffer has the largest size the packed data could need, and compress then sets size to
  // what it really wrote. Only that part goes into the chunk.
  iccp.insert(iccp.end(), packed.begin(), packed.begin() + size);
  test::put_chunk(chunks, "iCCP", iccp);
  // make_png puts the extra chunks between the header and the image data.
  auto image = read_images("p.png", test::make_png(3, 2, 2, {1, 2, 3}, chunks));
  ASSERT_TRUE(image.ok()) << image.error().fmt();
  EXPECT_NEAR(image->front().dpi_x, 5906 * 0.0254, 1e-9);
  EXPECT_NEAR(image->front().dpi_y, 11811 * 0.0254, 1e-9);
  EXPECT_EQ(image->front().icc_profile, profile);
}

TEST(Readers, Failures) {
  struct Failure {
    std::string name;
    base::ByteVec bytes;
    std::string message;
  };
  // A declared size over the pixel budget is refused before anything is
  // allocated, whatever the format.
  base::ByteVec huge_png = test::make_png(20000, 10000, 2, {});
  base::ByteVec huge_bmp = test::fixture("rgb24.bmp");
  // The fields are little-endian: bytes 10 27 are 0x2710, which is 10000, and 11 27 are 10001. The
  // pixel data stays that of the small fixture, so the refusal has to rest on the header.
  huge_bmp[18] = 0x10, huge_bmp[19] = 0x27, huge_bmp[20] = 0, huge_bmp[21] = 0;  // width 10000
  huge_bmp[22] = 0x11, huge_bmp[23] = 0x27;                                      // height 10001
  const Failure cases[] = {
      {"photo.webp", base::to_vec("RIFF\0\0\0\0WEBPVP8 "),
       "photo.webp: use a PNG, JPEG, JPEG 2000, TIFF, GIF or BMP image"},
      {"doc.pdf", base::to_vec("%PDF-1.7\n"), "doc.pdf: use a PNG, JPEG, JPEG 2000, TIFF, GIF or BMP image"},
      {"big.png", huge_png, "big.png: image too large"},
      {"big.bmp", huge_bmp, "big.bmp: image too large"},
      {"pal.tif", test::fixture("palette.tif"), "pal.tif: Palette(8) TIFF images aren't supported yet"},
      {"g4.tif", test::fixture("gray4.tif"), "g4.tif: Gray(4) TIFF images aren't supported yet"},
  };
  for (const Failure& c : cases) {
    // The type is told from the bytes and the name goes into the message, so each expected text
    // starts with the name given here and not with that of the fixture.
    auto images = read_images(c.name, c.bytes);
    ASSERT_FALSE(images.ok()) << c.name;
    EXPECT_EQ(images.error().fmt(), c.message);
  }
  // Damaged data fails with the decoder's own words after the name.
  base::ByteVec cut = test::fixture("rgb.png");
  // The closing IEND chunk takes 12 bytes, so cutting 30 also removes the 18 bytes in front of it.
  cut.resize(cut.size() - 30);
  auto damaged = read_images("cut.png", cut);
  ASSERT_FALSE(damaged.ok());
  EXPECT_EQ(damaged.error().name, "cut.png");
  // The wording belongs to the decoder and may change with it, so the test asks just that there is
  // some.
  EXPECT_FALSE(damaged.error().message.empty());
}

}  // namespace
}  // namespace vl::create
