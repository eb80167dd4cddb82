// Small built pages held to the fidelity check against pdftoppm and
// mutool where the two agree, and to the pixel facts that pin what they
// show without the peers: rules half a pixel wide or wider drawn
// anti-aliased where they fall, tiling patterns as sharp as the page around them (on
// such pages the peers lay tiles a pixel apart from each other, so only the
// facts judge them), small Type3 glyphs set where their origins fall, as
// outline glyphs are, and Type3 bitmap glyphs as sharp as the peers draw
// them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "peer_pictures.hpp"
#include "pixmap.hpp"
#include "testkit/pdf_builder.hpp"

namespace vl::quenby {
namespace {

using testkit::PdfBuilder;

constexpr double kDpi = 100;
constexpr double kPointsPerPixel = 72 / kDpi;

// Writes the numbers into the pattern (a page operator's text).
template <typename... Numbers>
std::string format(const char* pattern, Numbers... numbers) {
  char out[160];
  std::snprintf(out, sizeof out, pattern, static_cast<double>(numbers)...);
  return out;
}

// A rule, in device pixels of a 200 × 100 pixel page.
struct Rule {
  bool horizontal;
  double centre;  // y of a horizontal rule, x of a vertical one
  double width;
};

// Rules 0.5, 0.75, 1, 1.5, 2 and 2.5 pixels wide, their centres at three
// fractions of a pixel: horizontal ones on the left, vertical ones on the
// right.
std::vector<Rule> wide_rules() {
  std::vector<Rule> out;
  int n = 0;
  for (const double width : {0.5, 0.75, 1.0, 1.5, 2.0, 2.5}) {
    for (const double fraction : {0.3, 0.55, 0.8}) {
      out.push_back({true, 6 + 5 * n + fraction, width});
      out.push_back({false, 104 + 5 * n + fraction, width});
      ++n;
    }
  }
  return out;
}

std::string rules_content(const std::vector<Rule>& rules) {
  std::string out = "0 G\n";
  for (const Rule& r : rules) {
    const double w = r.width * kPointsPerPixel;
    if (r.horizontal) {
      const double y = 72 - r.centre * kPointsPerPixel;
      out += format("%.4f w %.4f %.4f m %.4f %.4f l S\n", w, 4 * kPointsPerPixel, y, 96 * kPointsPerPixel, y);
    } else {
      const double x = r.centre * kPointsPerPixel;
      out += format("%.4f w %.4f %.4f m %.4f %.4f l S\n", w, x, 4 * kPointsPerPixel, x, 96 * kPointsPerPixel);
    }
  }
  return out;
}

// Ink (0 white, 1 black) of a grey level.
double ink(int level) { return (255 - level) / 255.0; }

TEST(PeerPages, RulesHalfAPixelWideOrWiderAreDrawnWhereTheyFall) {
  const std::vector<Rule> rules = wide_rules();
  PdfBuilder builder;
  builder.add_page(rules_content(rules), "/MediaBox [0 0 144 72]");
  const test::Pixmap ours = *test::render_page(*builder.document(), 0, kDpi);
  ASSERT_EQ(ours.width, 200);
  ASSERT_EQ(ours.height, 100);
  for (const Rule& r : rules) {
    SCOPED_TRACE(std::string(r.horizontal ? "horizontal" : "vertical") + " rule at " + std::to_string(r.centre) + ", " +
                 std::to_string(r.width) + " px");
    // Across the rule, midway along it.
    const auto level = [&](int across) { return r.horizontal ? ours.pixel(25, across)[0] : ours.pixel(across, 50)[0]; };
    double total = 0;
    const int first = static_cast<int>(std::floor(r.centre - r.width / 2));
    const int last = static_cast<int>(std::floor(r.centre + r.width / 2));
    for (int i = first - 1; i <= last + 1; ++i) total += ink(level(i));
    EXPECT_NEAR(total, r.width, 0.05);
    // Each edge inside a pixel leaves that pixel grey, covered by the part
    // of the rule within it.
    for (const double edge : {r.centre - r.width / 2, r.centre + r.width / 2}) {
      const int pixel = static_cast<int>(std::floor(edge));
      const double inside = edge < r.centre ? pixel + 1 - edge : edge - pixel;
      if (pixel == first && pixel == last) continue;  // both edges in one pixel
      EXPECT_NEAR(ink(level(pixel)), inside, 0.05) << "edge at " << edge;
    }
  }
  if (!test::peers_available()) GTEST_SKIP() << "pdftoppm or mutool is not installed";
  const test::PeerShares shares = test::peer_shares(ours, test::peer_pictures(builder, kDpi));
  EXPECT_LE(shares.best(), test::kPeerShare) << "pdftoppm " << shares.pdftoppm << ", mutool " << shares.mutool;
}

// A pattern of one cell program every 4 units under [scale 0 0 scale 0.37
// 0.61], its origin inside a pixel.
std::string pattern_dictionary(double scale) {
  return format(
      "<< /PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 4 4] /XStep 4 /YStep 4 "
      "/Matrix [%.4f 0 0 %.4f 0.37 0.61] /Resources << >> >>",
      scale, scale);
}

// Three bars of a 100 × 100 pixel page, each filled with the cell at one of
// the scales; with direct, the cell's program is run for every tile
// instead, under the same clips.
void add_patterned_bars(PdfBuilder& builder, const char* cell, const std::vector<double>& scales, bool direct) {
  std::string patterns;
  std::string content;
  for (std::size_t n = 0; n < scales.size(); ++n) {
    const double s = scales[n];
    content += format("q 4 %.2f 64 18 re W n\n", 4 + 23 * n);
    if (direct) {
      for (int j = -1; j * 4 * s < 72; ++j) {
        for (int i = -1; i * 4 * s < 72; ++i) {
          content += format("q %.4f 0 0 %.4f 0.37 0.61 cm ", s, s) +
                     format("1 0 0 1 %.0f %.0f cm 0 0 4 4 re W n ", 4 * i, 4 * j) + cell + " Q\n";
        }
      }
    } else {
      const auto pattern = builder.add_stream(pattern_dictionary(s), cell);
      patterns += "/P" + std::to_string(n) + " " + std::to_string(pattern.number) + " 0 R ";
      content += "/Pattern cs /P" + std::to_string(n) + " scn 0 0 72 72 re f\n";
    }
    content += "Q\n";
  }
  builder.add_page(content, "/MediaBox [0 0 72 72] /Resources << /Pattern << " + patterns + ">> >>");
}

// A cell is drawn at the device resolution of its use: where a step is a
// whole number of pixels (5, 8 and 11 here) the pattern is exactly its
// cell's program run for every tile, however its origin falls inside a
// pixel; where steps fall at fractions of a pixel, each tile still holds
// the cell's own pixels (here whole-pixel squares, which resampling would
// blend into the white around them).
TEST(PeerPages, PatternsAreDrawnAtDeviceResolution) {
  const char* triangle = "0 0 0.6 rg 0.3 0.2 m 3.4 0.9 l 1.1 3.6 l f";
  PdfBuilder builder;
  add_patterned_bars(builder, triangle, {0.9, 1.44, 1.98}, false);
  add_patterned_bars(builder, triangle, {0.9, 1.44, 1.98}, true);
  add_patterned_bars(builder, "0 0 0.6 rg 0 0 2 2 re f", {0.83, 1.27, 2.05}, false);
  const auto doc = builder.document();
  const test::Pixmap pattern = *test::render_page(*doc, 0, kDpi);
  const test::Pixmap tiles = *test::render_page(*doc, 1, kDpi);
  EXPECT_LE(test::differing_share(pattern, tiles, 8), 0.001);
  const test::Pixmap squares = *test::render_page(*doc, 2, kDpi);
  int blended = 0;
  for (int y = 0; y < squares.height; ++y) {
    for (int x = 0; x < squares.width; ++x) {
      const test::Rgb p = squares.pixel(x, y);
      const bool blue = p == test::Rgb{0, 0, 153};
      const bool white = p == test::Rgb{255, 255, 255};
      blended += blue || white ? 0 : 1;
    }
  }
  EXPECT_EQ(blended, 0);
}

// A line of Type3 glyphs (stems and bowls drawn as paths) a few pixels high
// on a page 70 pixels high, their origins at every third of a pixel.
void add_small_type3_line(PdfBuilder& builder, double size) {
  const auto stem = builder.add_stream("<< >>", "400 0 0 0 400 700 d1 60 0 m 160 0 l 160 700 l 60 700 l f");
  const auto bowl = builder.add_stream(
      "<< >>",
      "560 0 0 0 560 500 d1 280 0 m 430 0 520 110 520 250 c 520 390 430 500 280 500 c 130 500 40 390 "
      "40 250 c 40 110 130 0 280 0 c h 280 90 m 190 90 130 160 130 250 c 130 340 190 410 280 410 c "
      "370 410 430 340 430 250 c 430 160 370 90 280 90 c h f");
  const auto font = builder.add(
      "<< /Type /Font /Subtype /Type3 /FontBBox [0 0 600 700] /FontMatrix [0.001 0 0 0.001 0 0] "
      "/CharProcs << /s " +
      std::to_string(stem.number) + " 0 R /o " + std::to_string(bowl.number) +
      " 0 R >> /Encoding << /Differences [97 /s /o] >> /FirstChar 97 /LastChar 98 /Widths [400 560] >>");
  std::string text = "0 g BT /T " + format("%.2f", size) + " Tf 4 20 Td 0.083 Tc (";
  for (int i = 0; i < 24; ++i) text += i % 3 ? "a" : "b";
  text += ") Tj ET";
  builder.add_page(text,
                   "/MediaBox [0 0 144 50.4] /Resources << /Font << /T " + std::to_string(font.number) + " 0 R >> >>");
}

TEST(PeerPages, SmallType3GlyphsAreSetWhereTheyFall) {
  if (!test::peers_available()) GTEST_SKIP() << "pdftoppm or mutool is not installed";
  for (const double size : {4.0, 5.2, 6.5}) {
    SCOPED_TRACE(std::to_string(size) + " pt");
    PdfBuilder builder;
    add_small_type3_line(builder, size);
    const test::Pixmap ours = *test::render_page(*builder.document(), 0, kDpi);
    ASSERT_EQ(ours.height, 70);
    const test::PeerShares shares = test::peer_shares(ours, test::peer_pictures(builder, kDpi));
    EXPECT_LE(shares.best(), test::kPeerShare)
        << "pdftoppm " << shares.pdftoppm << ", mutool " << shares.mutool << ", apart " << shares.peers;
  }
}

// A glyph bitmap of 40 × 60 bits a pixel drawn from a test of its bits
// (x right, y up from the bottom row), as ASCIIHex of its rows.
std::string glyph_bits(const std::function<bool(double x, double y)>& inked) {
  std::string out;
  char hex[3];
  for (int row = 59; row >= 0; --row) {
    for (int byte = 0; byte < 5; ++byte) {
      unsigned bits = 0;
      for (int bit = 0; bit < 8; ++bit) bits = bits << 1 | (inked(byte * 8 + bit + 0.5, row + 0.5) ? 1U : 0U);
      std::snprintf(hex, sizeof hex, "%02x", bits);
      out += hex;
    }
  }
  return out + ">";
}

// A line of a bitmap font's glyphs (stems, bowls, diagonals and hairline
// bars as 600 dpi bitmaps of a 10 pt font draw them), each glyph program a
// d1 and one image mask, set at size on a page as tight as the line.
void add_bitmap_type3_line(PdfBuilder& builder, double size) {
  const auto ring = [](double x, double y) {
    const double r = std::hypot((x - 20) / 18, (y - 24) / 20);
    const double inner = std::hypot((x - 20) / 12.5, (y - 24) / 17.5);
    return r <= 1 && inner > 1;
  };
  const auto stem = [](double x, double y) { return x > 14 && x < 21 && y > 2 && y < 58; };
  const auto vee = [](double x, double y) {
    const double left = std::abs(x - (4 + 0.35 * y)), right = std::abs(x - (36 - 0.35 * y));
    return y > 2 && y < 44 && (left < 2.6 || right < 1.6);
  };
  const auto bars = [](double x, double y) {
    return x > 3 && x < 37 && ((y > 20 && y < 22) || (y > 30 && y < 33) || (y > 41 && y < 45));
  };
  std::string procs;
  int n = 0;
  for (const auto& glyph : std::vector<std::function<bool(double, double)>>{ring, stem, vee, bars}) {
    const auto proc = builder.add_stream(
        "<< >>", "42 0 0 -2 40 58 d1 q 40 0 0 60 0 -2 cm BI /W 40 /H 60 /IM true /BPC 1 /D [1 0] /F /AHx ID " +
                     glyph_bits(glyph) + " EI Q");
    procs += "/g" + std::to_string(n++) + " " + std::to_string(proc.number) + " 0 R ";
  }
  const auto font = builder.add(
      "<< /Type /Font /Subtype /Type3 /FontBBox [0 -2 40 58] /FontMatrix [0.012 0 0 0.012 0 0] /CharProcs << " + procs +
      ">> /Encoding << /Differences [97 /g0 /g1 /g2 /g3] >> /FirstChar 97 /LastChar 100 "
      "/Widths [42 42 42 42] /Resources << >> >>");
  // Spacing at a fraction of a pixel moves each glyph's origin within its
  // pixel.
  std::string text = "0 g BT /T " + format("%.2f", size) + " Tf 3 " + format("%.2f", size * 0.3) + " Td 0.13 Tc (";
  for (int i = 0; i < 20; ++i) text += static_cast<char>('a' + (i * 3 + i / 4) % 4);
  text += ") Tj ET";
  const double width = 6 + 20 * (size * 0.504 + 0.13);
  builder.add_page(text, format("/MediaBox [0 0 %.2f %.2f]", width, size * 1.1) + " /Resources << /Font << /T " +
                             std::to_string(font.number) + " 0 R >> >>");
}

// Each glyph's bitmap is boxed once from its bits onto the device pixels it
// falls on, its edges on the nearest pixel edges and its origin on the
// corner of its pixel: resampled first and then stretched over every pixel
// it touched, it came out softer and bolder than either peer draws it.
TEST(PeerPages, Type3BitmapGlyphsAreDrawnAtDeviceResolution) {
  if (!test::peers_available()) GTEST_SKIP() << "pdftoppm or mutool is not installed";
  for (const double size : {8.0, 10.0, 16.0}) {
    SCOPED_TRACE(std::to_string(size) + " pt");
    PdfBuilder builder;
    add_bitmap_type3_line(builder, size);
    const test::Pixmap ours = *test::render_page(*builder.document(), 0, kDpi);
    const test::PeerShares shares = test::peer_shares(ours, test::peer_pictures(builder, kDpi));
    EXPECT_LE(shares.best(), test::kPeerShare)
        << "pdftoppm " << shares.pdftoppm << ", mutool " << shares.mutool << ", apart " << shares.peers;
  }
}

}  // namespace
}  // namespace vl::quenby
