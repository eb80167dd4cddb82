// The renderer device on small built pages: exact colours, clips, groups,
// masks, blend modes, stroke limits and the render entry's checks.
#include "quenby/render.hpp"

#include <gtest/gtest.h>

#include <array>
#include <limits>

#include "pixmap.hpp"
#include "quenby/stroke_geometry.hpp"
#include "testkit/pdf_builder.hpp"

namespace vl::quenby {
namespace {

using testkit::PdfBuilder;

// A 100 x 100 point page with content (and resources), rendered at 72 dpi
// over white.
test::Pixmap draw(std::string_view content, std::string_view resources = "") {
  PdfBuilder builder;
  builder.add_page(content, "/MediaBox [0 0 100 100] /Resources << " + std::string(resources) + " >>");
  return *test::render_page(*builder.document(), 0, 72);
}

using test::Rgb;

struct PixelCase {
  const char* content;
  const char* resources;
  int x;  // pixel probed (top-left origin)
  int y;
  Rgb expected;
};

void PrintTo(const PixelCase& c, std::ostream* os) { *os << c.content; }

class RendersPixels : public ::testing::TestWithParam<PixelCase> {};

TEST_P(RendersPixels, AtProbe) {
  const PixelCase& c = GetParam();
  EXPECT_EQ(draw(c.content, c.resources).pixel(c.x, c.y), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Device, RendersPixels,
    ::testing::Values(
        // Solid colours arrive quantised to 8 bits.
        PixelCase{"0.2 0.4 0.6 rg 0 0 100 100 re f", "", 50, 50, {51, 102, 153}},
        // y is flipped: a box at the bottom of the page shows at the bottom.
        PixelCase{"1 0 0 rg 0 0 100 10 re f", "", 50, 95, {255, 0, 0}},
        PixelCase{"1 0 0 rg 0 0 100 10 re f", "", 50, 5, {255, 255, 255}},
        // Boxes reaching far past the page, one wider than a double holds
        // on the device, still fill it.
        PixelCase{"0 0 1 rg -1e300 -1e300 2e300 2e300 re f", "", 50, 50, {0, 0, 255}},
        PixelCase{"3 0 0 1 0 0 cm 0 0 1 rg -0.5e308 0 1e308 100 re f", "", 50, 50, {0, 0, 255}},
        // A clip keeps the fill inside it.
        PixelCase{"0 0 50 100 re W n 0 g 0 0 100 100 re f", "", 75, 50, {255, 255, 255}},
        PixelCase{"0 0 50 100 re W n 0 g 0 0 100 100 re f", "", 25, 50, {0, 0, 0}},
        // An even-odd fill leaves the inner square's hole.
        PixelCase{"0 g 0 0 100 100 re 25 25 50 50 re f*", "", 50, 50, {255, 255, 255}},
        // Half-transparent black over white.
        PixelCase{"/H gs 0 g 0 0 100 100 re f", "/ExtGState << /H << /ca 0.5 >> >>", 50, 50, {127, 127, 127}},
        // Multiply: red over yellow gives red.
        PixelCase{"1 1 0 rg 0 0 100 100 re f /M gs 1 0 0 rg 0 0 100 100 re f",
                  "/ExtGState << /M << /BM /Multiply >> >>",
                  50,
                  50,
                  {255, 0, 0}},
        // Screen: red over blue gives magenta.
        PixelCase{"0 0 1 rg 0 0 100 100 re f /S gs 1 0 0 rg 0 0 100 100 re f",
                  "/ExtGState << /S << /BM /Screen >> >>",
                  50,
                  50,
                  {255, 0, 255}},
        // A hairline is drawn one pixel wide.
        PixelCase{"0 w 0 G 0 50.5 m 100 50.5 l S", "", 50, 49, {0, 0, 0}},
        // Separation None never marks the page.
        PixelCase{"/N cs 1 scn 0 0 100 100 re f",
                  "/ColorSpace << /N [/Separation /None /DeviceGray {}] >>",
                  50,
                  50,
                  {255, 255, 255}},
        // ... even with an alternate space and a function that cannot be read.
        PixelCase{
            "/N cs 1 scn 0 0 100 100 re f", "/ColorSpace << /N [/Separation /None /Foo 7] >>", 50, 50, {255, 255, 255}},
        // Lab white (L 100) is white.
        PixelCase{"/L cs 100 0 0 scn 0 0 100 100 re f",
                  "/ColorSpace << /L [/Lab << /WhitePoint [0.9505 1 1.089] >>] >>",
                  50,
                  50,
                  {255, 255, 255}},
        // An Indexed palette entry.
        PixelCase{"/I cs 1 sc 0 0 100 100 re f",
                  "/ColorSpace << /I [/Indexed /DeviceRGB 1 <000000FF8000>] >>",
                  50,
                  50,
                  {255, 128, 0}}));

// A luminosity soft mask from a group that is white on the left half and
// black on the right lets the fill show only on the left.
TEST(Render, LuminositySoftMaskMasksTheFill) {
  PdfBuilder builder;
  const auto group =
      builder.add_stream("<< /Subtype /Form /BBox [0 0 100 100] /Group << /S /Transparency /CS /DeviceGray >> >>",
                         "1 g 0 0 50 100 re f 0 g 50 0 50 100 re f");
  builder.add_page("/SM gs 0 0 1 rg 0 0 100 100 re f",
                   "/MediaBox [0 0 100 100] /Resources << /ExtGState << /SM << /SMask << /S /Luminosity /G " +
                       std::to_string(group.number) + " 0 R >> >> >> >>");
  const auto p = *test::render_page(*builder.document(), 0, 72);
  EXPECT_EQ(p.pixel(25, 50), (Rgb{0, 0, 255}));
  EXPECT_EQ(p.pixel(75, 50), (Rgb{255, 255, 255}));
}

// An alpha soft mask whose group paints nothing hides the fill; the
// backdrop colour does not matter for alpha masks.
TEST(Render, AlphaSoftMaskOfAnEmptyGroupHidesEverything) {
  PdfBuilder builder;
  const auto group = builder.add_stream("<< /Subtype /Form /BBox [0 0 100 100] >>", "");
  builder.add_page("/SM gs 0 g 0 0 100 100 re f",
                   "/MediaBox [0 0 100 100] /Resources << /ExtGState << /SM << /SMask << /S /Alpha /BC [1] /G " +
                       std::to_string(group.number) + " 0 R >> >> >> >>");
  EXPECT_EQ(test::render_page(*builder.document(), 0, 72)->pixel(50, 50), (Rgb{255, 255, 255}));
}

// A group with opacity 0.5 is composited once: overlapping fills inside it
// are not darker than one fill.
TEST(Render, TransparentFormGroupIsCompositedAsAWhole) {
  PdfBuilder builder;
  const auto form = builder.add_stream("<< /Subtype /Form /BBox [0 0 100 100] /Group << /S /Transparency >> >>",
                                       "0 g 0 0 60 100 re f 40 0 60 100 re f");
  builder.add_page("/H gs /F Do",
                   "/MediaBox [0 0 100 100] /Resources << /ExtGState << /H << /ca 0.5 >> >> "
                   "/XObject << /F " +
                       std::to_string(form.number) + " 0 R >> >>");
  const auto p = *test::render_page(*builder.document(), 0, 72);
  EXPECT_EQ(p.pixel(20, 50), p.pixel(50, 50));
  EXPECT_EQ(p.pixel(50, 50), (Rgb{127, 127, 127}));
}

// A highlight without appearance: yellow, multiplied onto black text stays black.
TEST(Render, HighlightFallbackMultipliesOntoThePage) {
  PdfBuilder builder;
  const auto annot = builder.add(
      "<< /Type /Annot /Subtype /Highlight /Rect [0 0 100 50] /QuadPoints [0 50 100 50 0 0 100 0] /C [1 1 0] >>");
  builder.add_page("0 g 0 0 10 10 re f",
                   "/MediaBox [0 0 100 100] /Annots [null " + std::to_string(annot.number) + " 0 R]");
  const auto p = *test::render_page(*builder.document(), 0, 72);
  EXPECT_EQ(p.pixel(50, 75), (Rgb{255, 255, 0}));
  EXPECT_EQ(p.pixel(5, 95), (Rgb{0, 0, 0}));
  EXPECT_EQ(p.pixel(50, 25), (Rgb{255, 255, 255}));
}

// Outputs wider than a cairo surface may be are drawn in tiles that meet
// without a seam.
TEST(Render, WideOutputIsDrawnInTiles) {
  PdfBuilder builder;
  builder.add_page("1 0 0 rg 0 0 20000 10 re f 0 0 1 rg 20000 0 20000 10 re f", "/MediaBox [0 0 40000 10]");
  const auto p = *test::render_page(*builder.document(), 0, 72);
  ASSERT_EQ(p.width, 40000);
  EXPECT_EQ(p.pixel(10, 5), (Rgb{255, 0, 0}));
  EXPECT_EQ(p.pixel(19999, 5), (Rgb{255, 0, 0}));
  EXPECT_EQ(p.pixel(20000, 5), (Rgb{0, 0, 255}));
  EXPECT_EQ(p.pixel(32766, 5), (Rgb{0, 0, 255}));
  EXPECT_EQ(p.pixel(32767, 5), (Rgb{0, 0, 255}));
  EXPECT_EQ(p.pixel(39999, 9), (Rgb{0, 0, 255}));
}

TEST(Render, BufferOfTheWrongLengthIsLeftUntouched) {
  PdfBuilder builder;
  builder.add_page("0 g 0 0 100 100 re f", "/MediaBox [0 0 100 100]");
  const auto doc = builder.document();
  RenderSettings settings;
  std::vector<std::uint8_t> buffer(100 * 100 * 4 - 1, 7);
  InterpreterCache cache;
  render(*doc, *doc->page(0), cache, {}, settings, buffer);
  EXPECT_TRUE(std::all_of(buffer.begin(), buffer.end(), [](std::uint8_t b) { return b == 7; }));
}

TEST(Render, PixelSizeFollowsScaleOrExplicitSize) {
  PdfBuilder builder;
  builder.add_page("", "/MediaBox [0 0 10000 100]");
  const auto doc = builder.document();
  RenderSettings settings;
  settings.x_scale = settings.y_scale = 10;
  EXPECT_EQ(page_pixel_size(*doc->page(0), settings), (std::pair<std::uint16_t, std::uint16_t>{65535, 1000}));
  settings.width = 12;
  settings.height = 34;
  EXPECT_EQ(page_pixel_size(*doc->page(0), settings), (std::pair<std::uint16_t, std::uint16_t>{12, 34}));
}

TEST(StrokeGeometry, DashLimit) {
  interp::Path long_line;
  long_line.move_to(0, 0);
  long_line.line_to(1000000, 0);
  const std::array<float, 2> zeros{0, 0};
  const std::array<float, 2> negative{3, -1};
  const std::array<float, 1> one{1};
  const std::array<float, 1> hundred{100};
  EXPECT_FALSE(dash_pattern_for(long_line, zeros));     // sums to 0
  EXPECT_FALSE(dash_pattern_for(long_line, negative));  // negative entry
  EXPECT_FALSE(dash_pattern_for(long_line, one));       // (1e6 / 2 + 1) × 2 dashes
  EXPECT_TRUE(dash_pattern_for(long_line, hundred));    // 10001 × 2 dashes
}

// Strokes along the pixel grid land on whole rows or columns: zero width
// on the row its centre line is in, others between their edges rounded to
// pixel boundaries, at least one; slanted, curved or mixed-width strokes
// are left alone.
TEST(StrokeGeometry, SnappedToRowsAndColumns) {
  const auto line = [](double x0, double y0, double x1, double y1) {
    interp::Path p;
    p.move_to(x0, y0);
    p.line_to(x1, y1);
    return p;
  };
  interp::Path box;
  box.rect(2.3, 4.6, 10, 5);
  interp::Path mixed;  // 1.5 pixels wide: one column at x 2.3, two rows at y 5
  mixed.rect(2.3, 5, 10, 5);
  interp::Path curve;
  curve.move_to(0, 0);
  curve.cubic_to(1, 0, 2, 0, 3, 0);
  struct Case {
    const char* comment;
    interp::Path path;
    content::Matrix transform;
    double width;                         // device pixels
    std::optional<double> width_out;      // none: not snapped
    std::vector<interp::Point> points{};  // snapped, device space
  };
  const content::Matrix id = content::Matrix::identity();
  const Case cases[] = {
      {"zero width: the row it is in", line(0, 10.7, 50, 10.7), id, 0, 1, {{0, 10.5}, {50, 10.5}}},
      {"a 0.08 pixel rule: the row its edges round to", line(0, 10.7, 50, 10.7), id, 0.08, 1, {{0, 11.5}, {50, 11.5}}},
      {"1.39 pixels over one boundary: one row", line(0, 10.3, 50, 10.3), id, 1.39, 1, {{0, 10.5}, {50, 10.5}}},
      {"1.39 pixels over two boundaries: two rows", line(0, 10.9, 50, 10.9), id, 1.39, 2, {{0, 11}, {50, 11}}},
      {"a column, scaled into device space",
       line(3.3, 0, 3.3, 9),
       content::Matrix{2, 0, 0, 2, 0, 0},
       0.5,
       1,
       {{6.5, 0}, {6.5, 18}}},
      {"a box: each side on its row or column", box, id, 0.5, 1, {{2.5, 4.5}, {12.5, 4.5}, {12.5, 9.5}, {2.5, 9.5}}},
      {"sides of different widths", mixed, id, 1.5, std::nullopt},
      {"slanted", line(0, 0, 50, 1), id, 0, std::nullopt},
      {"curved", curve, id, 0, std::nullopt},
      {"rotated a little", line(0, 0, 50, 0), content::Matrix{0.9998, 0.02, -0.02, 0.9998, 0, 0}, 0, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.comment);
    const std::optional<SnappedStroke> snapped = snap_stroke(c.path, c.transform, c.width);
    ASSERT_EQ(snapped.has_value(), c.width_out.has_value());
    if (!snapped) continue;
    EXPECT_EQ(snapped->width, *c.width_out);
    const auto points = snapped->path.points();
    ASSERT_EQ(points.size(), c.points.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
      EXPECT_DOUBLE_EQ(points[i].x, c.points[i].x) << i;
      EXPECT_DOUBLE_EQ(points[i].y, c.points[i].y) << i;
    }
  }
}

// Filled boxes along the pixel grid get edges on the nearest pixel
// boundaries, at least one pixel each way; boxes turned off the axes, with
// no area or reaching past finite numbers are left alone.
TEST(StrokeGeometry, FilledBoxesOnWholePixels) {
  struct Case {
    const char* comment;
    cos::Rect box;
    content::Matrix transform;
    std::optional<cos::Rect> device;  // none: not snapped
  };
  const content::Matrix id = content::Matrix::identity();
  const double inf = std::numeric_limits<double>::infinity();
  const Case cases[] = {
      {"edges round to the nearer boundary", {2.3, 4.6, 10.5, 9.49}, id, cos::Rect{2, 5, 11, 9}},
      {"halves round up, a single-precision scale's rounding error short of one too",
       {6, 0, 282, 1},
       content::Matrix{float(150.0 / 72), 0, 0, float(150.0 / 72), 0, 0},
       cos::Rect{13, 0, 588, 2}},
      {"a page's flip", {1.2, 1.2, 3.7, 2.2}, content::Matrix{2, 0, 0, -2, 0, 20}, cos::Rect{2, 16, 7, 18}},
      {"turned a quarter", {0, 0, 3.3, 1.6}, content::Matrix{0, 1, -1, 0, 10, 0}, cos::Rect{8, 0, 10, 3}},
      {"thinner than a pixel: one column", {4.6, 0, 4.7, 8}, id, cos::Rect{5, 0, 6, 8}},
      {"no width", {4.6, 0, 4.6, 8}, id, std::nullopt},
      {"skewed", {0, 0, 4, 4}, content::Matrix{1, 0, 0.3, 1, 0, 0}, std::nullopt},
      {"turned a little", {0, 0, 4, 4}, content::Matrix{0.9998, 0.02, -0.02, 0.9998, 0, 0}, std::nullopt},
      {"not finite", {0, 0, inf, 4}, id, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.comment);
    const std::optional<cos::Rect> snapped = snap_filled_box(c.box, c.transform);
    ASSERT_EQ(snapped.has_value(), c.device.has_value());
    if (!snapped) continue;
    EXPECT_EQ(snapped->x0, c.device->x0);
    EXPECT_EQ(snapped->y0, c.device->y0);
    EXPECT_EQ(snapped->x1, c.device->x1);
    EXPECT_EQ(snapped->y1, c.device->y1);
  }
}

TEST(StrokeGeometry, CullingMargins) {
  interp::Path path;
  path.rect(-10, 0, 8, 10);  // rightmost point 2 pixels left of the canvas
  EXPECT_TRUE(visible_on_canvas(path, content::Matrix::identity(), 0, 100, 100));
  interp::Path further;
  further.rect(-10, 0, 7, 10);  // 3 pixels left
  EXPECT_FALSE(visible_on_canvas(further, content::Matrix::identity(), 0, 100, 100));
  EXPECT_TRUE(visible_on_canvas(further, content::Matrix::identity(), INFINITY, 100, 100));
  EXPECT_TRUE(visible_on_canvas(interp::Path(), content::Matrix::identity(), 0, 100, 100));
}

}  // namespace
}  // namespace vl::quenby
