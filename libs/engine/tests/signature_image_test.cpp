// Signature placement: the box runs along the displayed page from the
// anchor, and a typed name's outline is mapped into the unit square turned
// with the page so that it reads upright as displayed. A scanned
// signature's paper background is made transparent while its ink stays.
// A picture file is read only where the process's files may be used.
#include "engine/signature_image.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>

#include "imaging/encode_image.hpp"
#include "imaging/straight_png.hpp"
#include "platform/file_root.hpp"
#include "platform/whole_file.hpp"
#include "testkit/scratch_dir.hpp"

namespace vl::engine::signature_image {
namespace {

TEST(SignatureImage, BoxRunsAlongTheDisplayedPage) {
  const struct {
    std::uint16_t rotation;
    annot::Rect rect;
  } cases[] = {
      // Unrotated: the anchor is the middle of the left edge.
      {0, {100, 190, 160, 210}},
      // Shown turned clockwise: reading right is PDF up.
      {90, {90, 200, 110, 260}},
      {180, {40, 190, 100, 210}},
      {270, {90, 140, 110, 200}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(rect_at(c.rotation, {100, 200}, 60, 20), std::optional(c.rect)) << c.rotation;
  }
  const double inf = std::numeric_limits<double>::infinity();
  EXPECT_EQ(rect_at(0, {inf, 0}, 60, 20), std::nullopt);
  EXPECT_EQ(rect_at(0, {0, 0}, std::nan(""), 20), std::nullopt);

  // 600 × 200 pixels: 96 × 32 as a signature, 72 × 24 as initials.
  const SignatureImage picture{nullptr, 600, 200, nullptr};
  EXPECT_EQ(default_rect(picture, 0, {0, 0}, false), std::optional(annot::Rect{0, -16, 96, 16}));
  EXPECT_EQ(default_rect(picture, 0, {0, 0}, true), std::optional(annot::Rect{0, -12, 72, 12}));
}

TEST(SignatureImage, TypedNameFillsTheUnitSquareTurnedWithThePage) {
  for (const std::uint16_t rotation : {0, 90, 180, 270}) {
    SCOPED_TRACE(rotation);
    const std::optional<annot::AnnotKind> kind = typed_signature({100, 200}, "Ann Smith", 32, rotation);
    ASSERT_TRUE(kind.has_value());
    const auto& typed = std::get<annot::AnnotKind::TypedSignature>(kind->value());
    const bool sideways = rotation == 90 || rotation == 270;
    // 32 points across the line as displayed.
    EXPECT_DOUBLE_EQ(sideways ? typed.rect.x1 - typed.rect.x0 : typed.rect.y1 - typed.rect.y0, 32);
    ASSERT_FALSE(typed.outline.empty());
    double low_x = 1, low_y = 1, high_x = 0, high_y = 0;
    for (const auto& path : typed.outline) {
      for (const annot::Point& p : path) {
        low_x = std::min(low_x, p.x);
        low_y = std::min(low_y, p.y);
        high_x = std::max(high_x, p.x);
        high_y = std::max(high_y, p.y);
      }
    }
    EXPECT_GE(low_x, -1e-9);
    EXPECT_GE(low_y, -1e-9);
    EXPECT_LE(high_x, 1 + 1e-9);
    EXPECT_LE(high_y, 1 + 1e-9);
    // The text's first glyph starts at the left as displayed: near u = 0,
    // which lands on x = 0 (unrotated), y = 0 (90), x = 1 (180), y = 1 (270).
    const annot::Point first = typed.outline.front().front();
    const double start = rotation == 0     ? first.x
                         : rotation == 90  ? first.y
                         : rotation == 180 ? 1 - first.x
                                           : 1 - first.y;
    EXPECT_LT(start, 0.3);
  }
  EXPECT_EQ(typed_signature({0, 0}, "", 32, 0), std::nullopt);
  EXPECT_EQ(typed_signature({0, 0}, std::string(257, 'a'), 32, 0), std::nullopt);
  EXPECT_EQ(typed_signature({0, 0}, "Ann", 0, 0), std::nullopt);
}

using Rgba = std::array<std::uint8_t, 4>;

// A picture of one row of the given pixels, loaded as a signature.
SignatureImage row_picture(const std::vector<Rgba>& row) {
  base::ByteVec rgba;
  for (const Rgba& p : row) rgba.insert(rgba.end(), p.begin(), p.end());
  const auto png = imaging::encode_png_straight(static_cast<std::uint32_t>(row.size()), 1, rgba);
  EXPECT_TRUE(png.ok());
  auto picture = load(png.value());
  EXPECT_TRUE(picture.ok()) << picture.error().message();
  return std::move(picture).value();
}

TEST(SignatureImage, BackgroundRemovalFadesLightPixelsAndKeepsInk) {
  const struct {
    std::uint8_t threshold, softness;
    Rgba pixel;
    std::uint8_t alpha;  // after the removal; the colour stays
  } cases[] = {
      {200, 40, {255, 255, 255, 255}, 0},    // white paper
      {200, 40, {230, 240, 235, 255}, 0},    // greyish paper: its darkest channel is 230
      {200, 40, {200, 210, 220, 255}, 0},    // darkest channel at the threshold
      {200, 40, {20, 30, 120, 255}, 255},    // blue ink
      {200, 40, {250, 90, 250, 255}, 255},   // a coloured stroke: one dark channel keeps it
      {200, 40, {160, 200, 220, 255}, 255},  // at threshold − softness
      {200, 40, {180, 190, 255, 255}, 128},  // half way: half of its alpha
      {200, 40, {180, 190, 255, 100}, 50},   // an already faint pixel fades from its own alpha
      {200, 40, {20, 20, 20, 0}, 0},         // transparent stays transparent
      {200, 0, {199, 199, 199, 255}, 255},   // softness 0 acts as 1
      {200, 0, {200, 200, 200, 255}, 0},    {0, 40, {0, 0, 0, 255}, 0},  // threshold 0 clears everything
      {255, 0, {254, 254, 254, 255}, 255},
  };
  std::vector<Rgba> row;
  for (const auto& c : cases) row.push_back(c.pixel);
  const SignatureImage picture = row_picture(row);
  ASSERT_NE(picture.pixels, nullptr);
  ASSERT_EQ(picture.pixels->size(), row.size() * 4);
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const auto& c = cases[i];
    SCOPED_TRACE(testing::Message() << "case " << i);
    const auto removed = picture.remove_background(c.threshold, c.softness);
    ASSERT_TRUE(removed.ok()) << removed.error().message();
    EXPECT_EQ(removed->width, row.size());
    EXPECT_EQ(removed->height, 1u);
    const base::ReadOnlyBytes& out = *removed->pixels;
    ASSERT_EQ(out.size(), row.size() * 4);
    EXPECT_EQ(out[i * 4 + 3], c.alpha);
    if (c.alpha != 0) {
      EXPECT_EQ((Rgba{out[i * 4], out[i * 4 + 1], out[i * 4 + 2], c.alpha}),
                (Rgba{c.pixel[0], c.pixel[1], c.pixel[2], c.alpha}));
    }
    // The kept PNG holds those pixels, read back by the same loader.
    const auto reread = load(*removed->bytes);
    ASSERT_TRUE(reread.ok());
    EXPECT_EQ(*reread->pixels, out);
  }
}

TEST(SignatureImage, BackgroundRemovalRefusesPixelsThatDoNotFitTheSize) {
  SignatureImage picture = row_picture({{0, 0, 0, 255}, {255, 255, 255, 255}});
  const SignatureImage no_pixels{picture.bytes, picture.width, picture.height, nullptr};
  const SignatureImage short_pixels{picture.bytes, picture.width, 2, picture.pixels};
  for (const SignatureImage* bad : {&no_pixels, &short_pixels}) {
    const auto removed = bad->remove_background(200, 40);
    ASSERT_FALSE(removed.ok());
    EXPECT_EQ(removed.error().message(),
              "Choose an image smaller than 4 MiB and 4 megapixels (at most 4096 pixels per side).");
  }
}

TEST(SignatureImage, JpegPicturesCarryTheirPixelsAsOpaqueRgba) {
  const base::ByteVec grey(16 * 8, 90);
  const auto jpeg = imaging::encode_jpeg(16, 8, grey, 1, 95);
  ASSERT_TRUE(jpeg.ok());
  const auto picture = load(jpeg.value());
  ASSERT_TRUE(picture.ok()) << picture.error().message();
  ASSERT_EQ(picture->pixels->size(), 16u * 8 * 4);
  for (std::size_t i = 0; i < picture->pixels->size(); i += 4) {
    EXPECT_NEAR((*picture->pixels)[i], 90, 2);
    EXPECT_EQ((*picture->pixels)[i], (*picture->pixels)[i + 2]);
    EXPECT_EQ((*picture->pixels)[i + 3], 255);
  }
  // Grey below the threshold is ink: nothing is cleared.
  const auto removed = picture->remove_background(200, 40);
  ASSERT_TRUE(removed.ok());
  EXPECT_EQ(*removed->pixels, *picture->pixels);
}

TEST(SignatureImage, APictureFileOutsideTheConfinedFolderIsNotRead) {
  testkit::ScratchDir scratch;
  std::filesystem::create_directory(scratch / "inside");
  const base::ByteVec grey(16 * 8, 90);
  const auto jpeg = imaging::encode_jpeg(16, 8, grey, 1, 95);
  ASSERT_TRUE(jpeg.ok());
  ASSERT_TRUE(platform::write_whole_file(scratch / "ink.jpg", jpeg.value()).ok());
  ASSERT_TRUE(platform::write_whole_file(scratch / "inside" / "ink.jpg", jpeg.value()).ok());
  ASSERT_TRUE(platform::set_file_root(scratch / "inside").ok());
  const auto outside = load_file(scratch / "inside" / ".." / "ink.jpg");
  const auto inside = load_file(scratch / "inside" / "ink.jpg");
  ASSERT_TRUE(platform::set_file_root(std::nullopt).ok());
  ASSERT_FALSE(outside.ok());
  EXPECT_EQ(outside.error().kind, SignatureImageError::Kind::Read);
  EXPECT_NE(outside.error().detail.find("the folder files are kept in"), std::string::npos) << outside.error().detail;
  ASSERT_TRUE(inside.ok()) << inside.error().message();
  EXPECT_EQ(inside->width, 16u);
}

}  // namespace
}  // namespace vl::engine::signature_image
