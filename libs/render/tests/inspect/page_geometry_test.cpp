#include "render/inspect/page_geometry.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "render/inspect/pdf_date.hpp"

namespace vl::render::inspect {
namespace {

PageGeometry page(std::uint16_t rotation) {
  PageGeometry g;
  g.page_box = Rect{10, 20, 210, 320};  // 200 x 300
  g.rotation = rotation;
  g.width = rotation % 180 ? 300 : 200;
  g.height = rotation % 180 ? 200 : 300;
  return g;
}

TEST(PageGeometry, PageToPixelPlacesTheBoxCornersByRotation) {
  struct Case {
    std::uint16_t rotation;
    double x, y;  // page point
    double u, v;  // expected display point
  };
  const Case cases[] = {
      {0, 10, 320, 0, 0},        // unrotated: top-left corner at the origin
      {0, 210, 20, 200, 300},    // unrotated: bottom-right corner at the far end
      {90, 10, 320, 300, 0},     // turned clockwise: the top-left corner goes to the top-right
      {180, 10, 320, 200, 300},  // upside down: top-left goes to bottom-right
      {270, 10, 320, 0, 200},    // turned anticlockwise: top-left goes to bottom-left
      {45, 10, 320, 0, 0},       // not a quarter turn: treated as unrotated
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rotation);
    const auto [u, v] = page(c.rotation).page_to_pixel(c.x, c.y);
    EXPECT_NEAR(u, c.u, 1e-9);
    EXPECT_NEAR(v, c.v, 1e-9);
  }
}

TEST(PageGeometry, PixelToPageInvertsPageToPixelForEveryRotation) {
  for (std::uint16_t rotation : {0, 90, 180, 270}) {
    const PageGeometry g = page(rotation);
    for (const auto& [x, y] : {std::pair{10.0, 20.0}, {55.5, 300.25}, {210.0, 320.0}, {100.0, 100.0}}) {
      const auto [u, v] = g.page_to_pixel(x, y);
      const auto [bx, by] = g.pixel_to_page(u, v);
      EXPECT_NEAR(bx, x, 1e-9) << rotation;
      EXPECT_NEAR(by, y, 1e-9) << rotation;
    }
  }
}

TEST(PageGeometry, PixelRectGivesQuadrilateralCornersInHighlightOrder) {
  const auto quad = page(0).pixel_rect_to_page(0, 0, 200, 300);
  const std::array<double, 8> expected{10, 320, 210, 320, 10, 20, 210, 20};
  for (std::size_t i = 0; i < 8; ++i) EXPECT_NEAR(quad[i], expected[i], 1e-9) << i;
}

TEST(PageGeometry, DegenerateBoxesAndDisplaysStayFinite) {
  PageGeometry g;  // zero box, zero size
  const auto [u, v] = g.page_to_pixel(5, 5);
  const auto [x, y] = g.pixel_to_page(5, 5);
  EXPECT_TRUE(std::isfinite(u) && std::isfinite(v) && std::isfinite(x) && std::isfinite(y));
}

TEST(PageGeometry, FractionOfPageKeepsAbsentCoordinatesAbsent) {
  const PageGeometry g = page(0);
  // Only a top coordinate: 170 is half-way down the 300-point box.
  auto [fu, fv] = g.fraction_of_page(std::nullopt, 170, 0);
  EXPECT_FALSE(fu);
  ASSERT_TRUE(fv);
  EXPECT_NEAR(*fv, 0.5, 1e-9);
  // The view's own quarter turn moves it to the horizontal, flipped.
  std::tie(fu, fv) = g.fraction_of_page(std::nullopt, 245, 90);
  ASSERT_TRUE(fu);
  EXPECT_NEAR(*fu, 0.75, 1e-9);
  EXPECT_FALSE(fv);
  // Outside the box clamps; not finite is absent.
  std::tie(fu, fv) = g.fraction_of_page(-1000, std::nan(""), 0);
  EXPECT_EQ(fu, 0.0);
  EXPECT_FALSE(fv);
}

TEST(PdfDate, KeepsDateAndMinuteAndDropsTheRest) {
  const std::pair<const char*, const char*> cases[] = {
      {"D:20230415093012+01'00'", "2023-04-15 09:30"},  // seconds and zone dropped
      {"20230415093012Z", "2023-04-15 09:30"},          // the prefix is optional
      {"D:202304150930", "2023-04-15 09:30"},           // exactly twelve digits
      {"D:2023041509", "D:2023041509"},                 // too short: unchanged
      {"D:2023-04-15 09:30", "D:2023-04-15 09:30"},     // a non-digit: unchanged
      {"", ""},                                         // empty stays empty
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(format_pdf_date(in), out) << in;
}

}  // namespace
}  // namespace vl::render::inspect
