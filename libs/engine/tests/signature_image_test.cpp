// Signature placement: the box runs along the displayed page from the
// anchor, and a typed name's outline is mapped into the unit square turned
// with the page so that it reads upright as displayed.
#include "engine/signature_image.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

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
  const SignatureImage picture{nullptr, 600, 200};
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

}  // namespace
}  // namespace vl::engine::signature_image
