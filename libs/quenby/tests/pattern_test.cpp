// Tiling patterns and shadings as paints: the cell geometry and its caps,
// cells that overlap, steps of either sign, patterns that draw nothing,
// shadings filling, stroking, through sh and through a stencil mask.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>

#include "pixmap.hpp"
#include "quenby/pattern_geometry.hpp"
#include "testkit/pdf_builder.hpp"

namespace vl::quenby {
namespace {

using test::Rgb;
using testkit::PdfBuilder;

// A 100 × 100 point page at 72 dpi over white, with a pattern /P (a stream
// of dictionary and cell content) and resources.
test::Rendered draw(const std::string& content, const std::string& pattern, const std::string& cell,
                    const std::string& resources = "") {
  PdfBuilder builder;
  const auto p = builder.add_stream(pattern, cell);
  builder.add_page(content, "/MediaBox [0 0 100 100] /Resources << /Pattern << /P " + std::to_string(p.number) +
                                " 0 R >> " + resources + " >>");
  return test::render_with_warnings(*builder.document(), 0, 72);
}

// Left half red, right half blue, in a 10 × 10 cell.
constexpr const char* kHalves = "1 0 0 rg 0 0 5 10 re f 0 0 1 rg 5 0 5 10 re f";

std::string tiling(const std::string& steps, const std::string& box = "[0 0 10 10]", int paint_type = 1) {
  return "<< /PatternType 1 /PaintType " + std::to_string(paint_type) + " /TilingType 1 /BBox " + box + " " + steps +
         " /Resources << >> >>";
}

TEST(TilingPattern, CellsRepeatAtTheirSteps) {
  const test::Rendered d = draw("/Pattern cs /P scn 0 0 100 100 re f", tiling("/XStep 10 /YStep 10"), kHalves);
  for (int x : {2, 12, 52, 92}) EXPECT_EQ(d.pixmap.pixel(x, 50), (Rgb{255, 0, 0})) << x;
  for (int x : {7, 17, 57, 97}) EXPECT_EQ(d.pixmap.pixel(x, 50), (Rgb{0, 0, 255})) << x;
}

// A negative step tiles the same lattice: the picture is that of the
// positive step, not a mirror image.
TEST(TilingPattern, NegativeStepsTileLikePositiveOnes) {
  const test::Rendered positive = draw("/Pattern cs /P scn 0 0 100 100 re f", tiling("/XStep 10 /YStep 10"), kHalves);
  const test::Rendered negative = draw("/Pattern cs /P scn 0 0 100 100 re f", tiling("/XStep -10 /YStep -10"), kHalves);
  EXPECT_EQ(positive.pixmap.rgb, negative.pixmap.rgb);
}

// An uncoloured pattern paints its shapes in the colour given with scn.
TEST(TilingPattern, UncolouredCellsTakeTheGivenColour) {
  const test::Rendered d = draw("/Cs cs 0 1 0 /P scn 0 0 100 100 re f", tiling("/XStep 10 /YStep 10", "[0 0 10 10]", 2),
                                "0 0 5 10 re f", "/ColorSpace << /Cs [/Pattern /DeviceRGB] >>");
  EXPECT_EQ(d.pixmap.pixel(2, 50), (Rgb{0, 255, 0}));
  EXPECT_EQ(d.pixmap.pixel(7, 50), (Rgb{255, 255, 255}));
}

// A box wider than the step overlaps the next cell: the part of the cell
// beyond one step shows in its neighbour.
TEST(TilingPattern, BoxesWiderThanTheStepOverlap) {
  const test::Rendered d = draw("/Pattern cs /P scn 0 0 100 100 re f", tiling("/XStep 10 /YStep 10", "[0 0 20 10]"),
                                "1 0 0 rg 12 0 2 10 re f");
  // The bar at 12..14 of each cell shows at 2..4 of the next one.
  EXPECT_EQ(d.pixmap.pixel(3, 50), (Rgb{255, 0, 0}));
  EXPECT_EQ(d.pixmap.pixel(33, 50), (Rgb{255, 0, 0}));
  EXPECT_EQ(d.pixmap.pixel(7, 50), (Rgb{255, 255, 255}));
}

// Geometry that is not finite draws nothing, and says so. PDF numbers
// have no exponent (the reader takes one past a double's range as 0), so
// the overflow comes from finite numbers near the top of the range: a box
// twice as wide or high as the largest double, or a pattern matrix that
// overflows under the form it is used in.
TEST(TilingPattern, NonFiniteGeometryDrawsNothing) {
  const std::string big = "17" + std::string(307, '0');  // 1.7e308
  struct Case {
    std::string pattern;
    bool in_form;  // used inside a form scaled by 10
  };
  const Case cases[] = {
      {tiling("/XStep 10 /YStep 10", "[-" + big + " 0 " + big + " 10]"), false},             // box width
      {tiling("/XStep 10 /YStep 10", "[0 -" + big + " 10 " + big + "]"), false},             // box height
      {tiling("/XStep 10 /YStep 10 /Matrix [" + big + " 0 0 1 0 0]", "[0 0 10 10]"), true},  // matrix
  };
  for (const Case& c : cases) {
    PdfBuilder builder;
    const auto p = builder.add_stream(c.pattern, kHalves);
    const std::string patterns = "/Pattern << /P " + std::to_string(p.number) + " 0 R >>";
    std::string content = "/Pattern cs /P scn 0 0 100 100 re f";
    std::string resources = patterns;
    if (c.in_form) {
      const auto form = builder.add_stream(
          "<< /Type /XObject /Subtype /Form /BBox [0 0 10 10] /Matrix [10 0 0 10 0 0] /Resources << " + patterns +
              " >> >>",
          "/Pattern cs /P scn 0 0 10 10 re f");
      content = "/Fm Do";
      resources = "/XObject << /Fm " + std::to_string(form.number) + " 0 R >>";
    }
    builder.add_page(content, "/MediaBox [0 0 100 100] /Resources << " + resources + " >>");
    const test::Rendered d = test::render_with_warnings(*builder.document(), 0, 72);
    std::size_t painted = 0;
    for (int y = 0; y < 100; ++y) {
      for (int x = 0; x < 100; ++x) painted += d.pixmap.pixel(x, y) != Rgb{255, 255, 255} ? 1 : 0;
    }
    EXPECT_EQ(painted, 0u) << c.pattern.substr(0, 120);
    EXPECT_TRUE(d.warned("Tiling pattern has a box, steps or matrix that are not finite and was skipped"))
        << c.pattern.substr(0, 120);
  }
}

// The pattern's opacity (the fill alpha) applies to the whole cell.
TEST(TilingPattern, FillAlphaFadesTheCell) {
  const test::Rendered d = draw("/H gs /Pattern cs /P scn 0 0 100 100 re f", tiling("/XStep 10 /YStep 10"), kHalves,
                                "/ExtGState << /H << /ca 0.5 >> >>");
  EXPECT_EQ(d.pixmap.pixel(2, 50), (Rgb{255, 127, 127}));
}

// A pattern filling many shapes draws its cell once: under an operator
// budget that 300 runs of the cell would exceed, every fill is drawn and
// no limit is reached.
TEST(TilingPattern, CellIsDrawnOncePerPatternAndScale) {
  std::string cell;
  for (int i = 0; i < 20; ++i) cell += "0 0 1 1 re ";
  cell += kHalves;
  std::string content = "/Pattern cs /P scn";
  for (int i = 0; i < 300; ++i) content += " " + std::to_string(i % 100) + " 0 1 100 re f";
  PdfBuilder builder;
  const auto p = builder.add_stream(tiling("/XStep 10 /YStep 10"), cell);
  builder.add_page(content,
                   "/MediaBox [0 0 100 100] /Resources << /Pattern << /P " + std::to_string(p.number) + " 0 R >> >>");
  interp::Settings settings;
  settings.limits.operators = 3000;
  std::vector<interp::Warning> warnings;
  settings.warnings = [&](const interp::Warning& w) { warnings.push_back(w); };
  const auto pixmap = test::render_page(*builder.document(), 0, 72, settings);
  EXPECT_TRUE(warnings.empty()) << warnings.front().message;
  EXPECT_EQ(pixmap->pixel(97, 50), (Rgb{0, 0, 255}));
}

// The cell's size in pixels, one row per case.
TEST(TilingCellGeometry, CapsAndSteps) {
  const auto cell = [](cos::Rect box, double xs, double ys, double scale) {
    return tiling_cell_geometry(box, xs, ys, content::Matrix{scale, 0, 0, scale, 0, 0});
  };
  // A 1 × 1 box under a scale of 10000 gives 3000 × 3000 pixels, no more.
  const auto huge = cell({0, 0, 1, 1}, 1, 1, 10000);
  ASSERT_TRUE(huge);
  EXPECT_EQ(huge->width, 3000u);
  EXPECT_EQ(huge->height, 3000u);
  // A box drawn smaller than a pixel spans one.
  const auto tiny = cell({0, 0, 10, 10}, 10, 10, 0.001);
  ASSERT_TRUE(tiny);
  EXPECT_EQ(tiny->width, 1u);
  // A step of 10.4 pixels is drawn 10 wide, and one step maps exactly onto
  // the 10 pixels (no drift from tile to tile).
  const auto fractional = cell({0, 0, 10.4, 10.4}, 10.4, 10.4, 1);
  ASSERT_TRUE(fractional);
  EXPECT_EQ(fractional->width, 10u);
  EXPECT_DOUBLE_EQ(fractional->transform.apply(10.4, 0).first, 10);
  // Negative steps give the same cell as positive ones.
  const auto negative = cell({0, 0, 10, 10}, -10, -10, 2);
  ASSERT_TRUE(negative);
  EXPECT_EQ(negative->width, 20u);
  EXPECT_EQ(negative->copies.size(), 1u);
  // A box two and a half steps wide brings the copies that reach in.
  const auto wide = cell({0, 0, 25, 10}, 10, 10, 1);
  ASSERT_TRUE(wide);
  EXPECT_EQ(wide->copies.size(), 3u);
  // Zero steps, empty boxes and numbers that are not finite give none.
  EXPECT_FALSE(cell({0, 0, 10, 10}, 0, 10, 1));
  EXPECT_FALSE(cell({0, 0, 0, 10}, 10, 10, 1));
  EXPECT_FALSE(cell({0, 0, 10, 10}, INFINITY, 10, 1));
  EXPECT_FALSE(cell({0, 0, NAN, 10}, 10, 10, 1));
  // The step scale cap.
  EXPECT_DOUBLE_EQ(tiling_cell_scale(10, 1000, 3000), 3);
  EXPECT_DOUBLE_EQ(tiling_cell_scale(1, 1000, 3000), 1);
  EXPECT_DOUBLE_EQ(tiling_cell_scale(1, 0, 3000), 1);
}

// Tiles laid at device resolution: the box of tile (0, 0) rounded out to
// whole pixels, the steps in pixels and the tiles reaching into a region.
TEST(DeviceTiles, CellStepsAndRange) {
  // A 4 unit box and step at 2.5 pixels a unit, its origin at (0.5, 0.25):
  // the cell spans pixels 0..11 by 0..11, a step is 10 pixels, and tiles
  // -1..3 reach into pixels 0..30 (tile -1 reaches 1.5 pixels in).
  const auto tiles = device_tiles({0, 0, 4, 4}, 4, 4, content::Matrix{2.5, 0, 0, 2.5, 0.5, 0.25}, {0, 0, 30, 20}, 100);
  ASSERT_TRUE(tiles);
  EXPECT_EQ(tiles->cell, (std::array<int, 4>{0, 0, 11, 11}));
  EXPECT_DOUBLE_EQ(tiles->x_step[0], 10);
  EXPECT_DOUBLE_EQ(tiles->y_step[1], 10);
  EXPECT_LE(tiles->i0, -1);
  EXPECT_GE(tiles->i1, 2);
  EXPECT_LE(tiles->j0, -1);
  EXPECT_GE(tiles->j1, 1);
  EXPECT_LE((tiles->i1 - tiles->i0 + 1) * (tiles->j1 - tiles->j0 + 1), 30);
  // A page flip turns the y step upward.
  const auto flipped = device_tiles({0, 0, 4, 4}, 4, 4, content::Matrix{1, 0, 0, -1, 0, 100}, {0, 0, 8, 100}, 1000);
  ASSERT_TRUE(flipped);
  EXPECT_DOUBLE_EQ(flipped->y_step[1], -4);
  EXPECT_EQ(flipped->cell, (std::array<int, 4>{0, 96, 4, 100}));
  // More tiles than allowed, a cell larger than the side limit, a zero step
  // or a number that is not finite give none.
  EXPECT_FALSE(device_tiles({0, 0, 1, 1}, 1, 1, content::Matrix{}, {0, 0, 1000, 1000}, 4096));
  EXPECT_FALSE(device_tiles({0, 0, 1, 1}, 1, 1, content::Matrix{5000, 0, 0, 5000, 0, 0}, {0, 0, 10, 10}, 4096));
  EXPECT_FALSE(device_tiles({0, 0, 1, 1}, 0, 1, content::Matrix{}, {0, 0, 10, 10}, 4096));
  EXPECT_FALSE(device_tiles({0, 0, 1, 1}, 1, 1, content::Matrix{NAN, 0, 0, 1, 0, 0}, {0, 0, 10, 10}, 4096));
}

constexpr const char* kAxial =
    "<< /ShadingType 2 /ColorSpace /DeviceRGB /Coords [0 0 100 0] /Extend [true true] "
    "/Function << /FunctionType 2 /Domain [0 1] /C0 [1 0 0] /C1 [0 0 1] /N 1 >> >>";

test::Rendered shade(const std::string& content) {
  PdfBuilder builder;
  builder.add_page(content, "/MediaBox [0 0 100 100] /Resources << /Shading << /S " + std::string(kAxial) +
                                " >> /Pattern << /P << /PatternType 2 /Shading " + kAxial +
                                " >> >> /ExtGState << /Half << /ca 0.5 >> >> >>");
  return test::render_with_warnings(*builder.document(), 0, 72);
}

TEST(ShadingPaint, FillsStrokesShAndStencils) {
  // A pattern fill: red on the left, blue on the right, a mix between.
  const test::Rendered fill = shade("/Pattern cs /P scn 0 0 100 100 re f");
  EXPECT_EQ(fill.pixmap.pixel(0, 50), (Rgb{254, 0, 1}));
  EXPECT_EQ(fill.pixmap.pixel(99, 50), (Rgb{1, 0, 254}));
  EXPECT_NEAR(fill.pixmap.pixel(50, 50)[0], 127, 2);
  // At half opacity the shading is mixed with the white page all along the
  // rows, opaque as its own pixels are.
  const test::Rendered half = shade("/Half gs /Pattern cs /P scn 0 0 100 100 re f");
  for (const int x : {0, 50, 99}) EXPECT_NEAR(half.pixmap.pixel(x, 50)[1], 128, 2) << x;
  // sh paints inside the clip only.
  const test::Rendered sh = shade("0 0 50 100 re W n /S sh");
  EXPECT_EQ(sh.pixmap.pixel(25, 50)[1], 0);
  EXPECT_EQ(sh.pixmap.pixel(75, 50), (Rgb{255, 255, 255}));
  // A wide stroke is painted all across its width.
  const test::Rendered stroke = shade("/Pattern CS /P SCN 20 w 0 50 m 100 50 l S");
  EXPECT_EQ(stroke.pixmap.pixel(90, 41)[1], 0);
  EXPECT_EQ(stroke.pixmap.pixel(90, 41)[2], fill.pixmap.pixel(90, 41)[2]);
  EXPECT_EQ(stroke.pixmap.pixel(90, 30), (Rgb{255, 255, 255}));
  // A stencil mask painted with the shading: the mask's 0 samples.
  const test::Rendered stencil = shade("/Pattern cs /P scn 100 0 0 100 0 0 cm BI /W 2 /H 1 /IM true ID \x40 EI");
  EXPECT_EQ(stencil.pixmap.pixel(10, 50), fill.pixmap.pixel(10, 50));
  EXPECT_EQ(stencil.pixmap.pixel(75, 50), (Rgb{255, 255, 255}));
}

}  // namespace
}  // namespace vl::quenby
