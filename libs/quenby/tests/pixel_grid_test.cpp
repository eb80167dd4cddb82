// Images, thin strokes and filled boxes on the pixel grid at 100 dpi: an
// unrotated image fills every pixel it touches with one sample, hairlines
// (rules under a third of a pixel) land on one row (wider ones are
// anti-aliased, as peer_pages_test shows), fine slanted hatching stays grey
// instead of solid, and boxes meeting edge to edge leave no pale seam.
// Each page is also compared with pdftoppm's picture when it is installed.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "pixmap.hpp"
#include "testkit/pdf_builder.hpp"
#include "testkit/peer_tool.hpp"
#include "testkit/scratch_dir.hpp"

namespace vl::quenby {
namespace {

using testkit::PdfBuilder;

constexpr double kDpi = 100;

struct GridCase {
  const char* comment;
  double width, height;  // of the page, in points
  std::string content;
  int gray;  // of a 16 × 16 image the content may draw as /Im; < 0 for none
};

void PrintTo(const GridCase& c, std::ostream* os) { *os << c.comment; }

std::string format(const char* pattern, double a, double b) {
  char out[96];
  std::snprintf(out, sizeof out, pattern, a, b);
  return out;
}

// Six horizontal rules of each width from 0 to 0.24 pt (all under a third
// of a pixel at 100 dpi), at positions that fall inside pixels, none of
// their edges near half a pixel.
std::string rule_bands() {
  std::string out;
  double y = 2.55;
  for (const char* width : {"0", "0.06", "0.12", "0.24"}) {
    out += std::string(width) + " w\n";
    for (int i = 0; i < 6; ++i, y += 1.43) out += format("5 %.2f m 95 %.2f l S\n", y, y);
    y += 2.1;
  }
  return out;
}

// Diagonal 0.06 pt lines 0.36 pt apart, their ends clipped off by a
// 100 × 20 pt band.
std::string hatching() {
  std::string out = "0 0 100 20 re W n 0.06 w\n";
  for (int i = 0; i < 240; ++i) {
    const double x = -20 + i * 0.36 * 1.41421356;
    out += format("%.3f -1 m %.3f 21 l S\n", x - 1, x + 21);
  }
  return out;
}

// Eight by six red and blue cells meeting edge to edge, their edges at
// every fraction of a pixel.
std::string cells() {
  std::string out;
  for (int row = 0; row < 6; ++row) {
    for (int column = 0; column < 8; ++column) {
      out += (row + column) % 2 ? "1 0 0 rg " : "0 0 1 rg ";
      out += format("%.2f %.2f ", 3.3 + column * 10.62, 2.7 + row * 8.55) + "10.62 8.55 re f\n";
    }
  }
  return out;
}

test::Pixmap draw(const GridCase& c, PdfBuilder& builder) {
  std::string resources;
  if (c.gray >= 0) {
    cos::Dictionary d =
        testkit::cos_dictionary("<< /Width 16 /Height 16 /ColorSpace /DeviceGray /BitsPerComponent 8 >>");
    d.set("Subtype", cos::Object::name("Image"));
    const auto im = builder.add(cos::Object(cos::Stream(std::move(d), base::ByteVec(256, std::uint8_t(c.gray)))));
    resources = "/XObject << /Im " + std::to_string(im.number) + " 0 R >>";
  }
  builder.add_page(c.content,
                   format("/MediaBox [0 0 %g %g]", c.width, c.height) + " /Resources << " + resources + " >>");
  return *test::render_page(*builder.document(), 0, kDpi);
}

// Share of pixels differing from pdftoppm's by more than 48 in a channel;
// none when pdftoppm is not installed.
std::optional<double> share_against_pdftoppm(PdfBuilder& builder, const test::Pixmap& ours) {
  if (!testkit::tool_available("pdftoppm")) return std::nullopt;
  testkit::ScratchDir dir;
  const base::SharedBytes bytes = builder.bytes();
  EXPECT_TRUE(testkit::write_file(dir / "page.pdf", bytes->span()));
  const auto result =
      testkit::run_tool({"pdftoppm", "-r", "100", "-singlefile", (dir / "page.pdf").string(), (dir / "peer").string()});
  EXPECT_TRUE(result.ok()) << result.describe();
  const std::optional<test::Pixmap> peer = test::read_ppm((dir / "peer.ppm").string());
  if (!peer) {
    ADD_FAILURE() << "pdftoppm wrote no picture";
    return std::nullopt;
  }
  return test::differing_share(ours, *peer, 48);
}

class PixelGrid : public ::testing::TestWithParam<GridCase> {};

TEST_P(PixelGrid, MatchesPdftoppm) {
  const GridCase& c = GetParam();
  PdfBuilder builder;
  const test::Pixmap ours = draw(c, builder);
  if (const auto share = share_against_pdftoppm(builder, ours)) {
    EXPECT_LE(*share, 0.002);
  } else {
    GTEST_SKIP() << "pdftoppm is not installed";
  }
}

INSTANTIATE_TEST_SUITE_P(Pages, PixelGrid,
                         ::testing::Values(GridCase{"a 16 x 16 grey image filling a 3.84 pt page", 3.84, 3.84,
                                                    "3.84 0 0 3.84 0 0 cm /Im Do", 128},
                                           GridCase{"a black image stretched over a 243 x 337.5 pt page", 243, 337.5,
                                                    "243 0 0 337.5 0 0 cm /Im Do", 0},
                                           GridCase{"rules 0, 0.06, 0.12 and 0.24 pt wide", 100, 60, rule_bands(), -1},
                                           GridCase{"diagonal hatching of 0.06 pt lines", 100, 20, hatching(), -1},
                                           GridCase{"red and blue cells meeting edge to edge", 100, 60, cells(), -1}));

// Without the peer: images cover their pages' edge pixels whole (under a
// box clip too, whatever clip is around it), each
// rule is solid on the rows it covers, and the hatching is far from solid.
TEST(PixelGrid, EdgePixelsRulesAndHatching) {
  for (const GridCase& c : {GridCase{"grey", 3.84, 3.84, "3.84 0 0 3.84 0 0 cm /Im Do", 128},
                            GridCase{"black", 243, 337.5, "243 0 0 337.5 0 0 cm /Im Do", 0},
                            GridCase{"grey in a box clip inside a triangle clip", 3.84, 3.84,
                                     "-10 -10 m 50 -10 l 20 50 l h W n 0 0 3.84 3.84 re W n "
                                     "3.84 0 0 3.84 0 0 cm /Im Do",
                                     128}}) {
    SCOPED_TRACE(c.comment);
    PdfBuilder builder;
    const test::Pixmap page = draw(c, builder);
    for (int y = 0; y < page.height; ++y) {
      for (int x = 0; x < page.width; ++x) ASSERT_EQ(page.pixel(x, y)[0], c.gray) << x << "," << y;
    }
  }
  PdfBuilder rules_builder;
  const test::Pixmap rules = draw(GridCase{"rules", 100, 60, rule_bands(), -1}, rules_builder);
  int inked_rows = 0;
  for (int y = 0; y < rules.height; ++y) {
    const int v = rules.pixel(50, y)[0];
    EXPECT_TRUE(v == 0 || v == 255) << "row " << y << " is " << v;
    inked_rows += v == 0 ? 1 : 0;
  }
  // 24 hairlines, each on one row of its own.
  EXPECT_EQ(inked_rows, 24);
  PdfBuilder hatch_builder;
  const test::Pixmap hatch = draw(GridCase{"hatching", 100, 20, hatching(), -1}, hatch_builder);
  long ink = 0;
  for (int y = 2; y < hatch.height - 2; ++y) {
    for (int x = 2; x < hatch.width - 2; ++x) ink += 255 - hatch.pixel(x, y)[0];
  }
  const double mean = static_cast<double>(ink) / ((hatch.width - 4) * (hatch.height - 4)) / 255;
  EXPECT_GT(mean, 0.2);
  EXPECT_LT(mean, 0.7);
}

// Without the peer: inside the grid of cells every pixel is one cell's red
// or blue, none a blend with the white page between them.
TEST(PixelGrid, CellsMeetWithoutSeams) {
  PdfBuilder cells_builder;
  const test::Pixmap grid = draw(GridCase{"cells", 100, 60, cells(), -1}, cells_builder);
  for (int y = 0; y < grid.height; ++y) {
    for (int x = 0; x < grid.width; ++x) {
      const double px = (x + 0.5) * 72 / kDpi;
      const double py = 60 - (y + 0.5) * 72 / kDpi;
      if (px < 4.5 || px > 3.3 + 8 * 10.62 - 1.2 || py < 3.9 || py > 2.7 + 6 * 8.55 - 1.2) continue;
      const test::Rgb p = grid.pixel(x, y);
      ASSERT_TRUE(p == test::Rgb({255, 0, 0}) || p == test::Rgb({0, 0, 255}))
          << x << "," << y << ": " << p[0] << " " << p[1] << " " << p[2];
    }
  }
}

}  // namespace
}  // namespace vl::quenby
