// Small built pages held to the fidelity check against pdftoppm and
// mutool, each with the pixel facts that pin what it shows without the
// peers: rules a pixel wide or wider drawn anti-aliased where they fall.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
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

// A rule, in device pixels of a 100 × 100 pixel page.
struct Rule {
  bool horizontal;
  double centre;  // y of a horizontal rule, x of a vertical one
  double width;
};

// Rules 1, 1.5, 2 and 2.5 pixels wide, their centres at three fractions of
// a pixel: horizontal ones on the left, vertical ones on the right.
std::vector<Rule> wide_rules() {
  std::vector<Rule> out;
  int n = 0;
  for (const double width : {1.0, 1.5, 2.0, 2.5}) {
    for (const double fraction : {0.3, 0.55, 0.8}) {
      out.push_back({true, 6 + 7 * n + fraction, width});
      out.push_back({false, 52 + 4 * n + fraction, width});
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
      out += format("%.4f w %.4f %.4f m %.4f %.4f l S\n", w, 4 * kPointsPerPixel, y, 46 * kPointsPerPixel, y);
    } else {
      const double x = r.centre * kPointsPerPixel;
      out += format("%.4f w %.4f %.4f m %.4f %.4f l S\n", w, x, 4 * kPointsPerPixel, x, 96 * kPointsPerPixel);
    }
  }
  return out;
}

// Ink (0 white, 1 black) of a grey level.
double ink(int level) { return (255 - level) / 255.0; }

TEST(PeerPages, RulesAPixelWideOrWiderAreDrawnWhereTheyFall) {
  const std::vector<Rule> rules = wide_rules();
  PdfBuilder builder;
  builder.add_page(rules_content(rules), "/MediaBox [0 0 72 72]");
  const test::Pixmap ours = *test::render_page(*builder.document(), 0, kDpi);
  ASSERT_EQ(ours.width, 100);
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

}  // namespace
}  // namespace vl::quenby
