// Shadings as drawn (colour tables, block grids, stepped triangles) against
// their colours computed exactly at every pixel centre. A pixel passes when
// each channel lies within the colours at its centre and one pixel either
// side (a step may fall between table entries or grid points), give or take
// kTolerance.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <optional>
#include <string>

#include "pixmap.hpp"
#include "testkit/pdf_builder.hpp"

namespace vl::quenby {
namespace {

using testkit::PdfBuilder;

constexpr double kDpi = 108;  // 1.5 pixels a point: the shadings are placed by a scale
constexpr double kScale = kDpi / 72;
constexpr int kTolerance = 2;

// Channels from 0 to 1; none where the shading paints nothing (white shows).
using Exact = std::optional<std::array<double, 3>>;
using ExactAt = std::function<Exact(double x, double y)>;

struct ShadingCase {
  const char* comment;
  std::string shading;  // a dictionary, or a stream's dictionary when data is given
  std::string data;
  ExactAt exact;  // at a point of the 100 × 100 page, y up
  std::string content = "/S sh";
};

void PrintTo(const ShadingCase& c, std::ostream* os) { *os << c.comment; }

std::array<double, 3> mix(const std::array<double, 3>& a, const std::array<double, 3>& b, double w) {
  return {a[0] + (b[0] - a[0]) * w, a[1] + (b[1] - a[1]) * w, a[2] + (b[2] - a[2]) * w};
}

constexpr std::array<double, 3> kRed{1, 0, 0}, kGreen{0, 1, 0}, kBlue{0, 0, 1};

// Over t in [2 4]: red to blue up to 3.9, then green to the end, so a
// table that misses t = 4 or reads its domain as [0 1] shows.
const char* kStepFunction =
    "<< /FunctionType 3 /Domain [2 4] /Bounds [3.9] /Encode [0 1 0 1] /Functions ["
    "<< /FunctionType 2 /Domain [0 1] /C0 [1 0 0] /C1 [0 0 1] /N 1 >> "
    "<< /FunctionType 2 /Domain [0 1] /C0 [0 1 0] /C1 [0 1 0] /N 1 >>] >>";

std::array<double, 3> step_colour(double t) { return t < 3.9 ? mix(kRed, kBlue, (t - 2) / 1.9) : kGreen; }

// The axis from x 20 to 80 over t in [2 4].
Exact axial(double x, bool extend) {
  const double s = (x - 20) / 60;
  if (!extend && (s < 0 || s > 1)) return std::nullopt;
  return step_colour(2 + 2 * std::clamp(s, 0.0, 1.0));
}

// The largest s whose circle (centres and radii from c) passes through
// (x, y) with a radius of at least 0, solved from |p - c(s)| = r(s).
Exact radial(double x, double y, const std::array<double, 6>& c, bool extend) {
  const double cdx = c[3] - c[0], cdy = c[4] - c[1], dr = c[5] - c[2];
  const double px = x - c[0], py = y - c[1];
  const double a = cdx * cdx + cdy * cdy - dr * dr;
  const double b = px * cdx + py * cdy + c[2] * dr;
  const double k = px * px + py * py - c[2] * c[2];
  const double d = b * b - a * k;
  if (d < 0) return std::nullopt;
  for (const double s : {std::max((b + std::sqrt(d)) / a, (b - std::sqrt(d)) / a),
                         std::min((b + std::sqrt(d)) / a, (b - std::sqrt(d)) / a)}) {
    if (c[2] + s * dr < 0) continue;
    if (!extend && (s < 0 || s > 1)) continue;
    return mix(kRed, kBlue, std::clamp(s, 0.0, 1.0));
  }
  return std::nullopt;
}

// Inside the triangle (10 10) red, (90 20) green, (40 90) blue: its corner
// colours weighted by the point's barycentric coordinates.
Exact triangle(double x, double y) {
  const double ax = 10, ay = 10, bx = 90, by = 20, cx = 40, cy = 90;
  const double area = (bx - ax) * (cy - ay) - (cx - ax) * (by - ay);
  const double wa = ((bx - x) * (cy - y) - (cx - x) * (by - y)) / area;
  const double wb = ((cx - x) * (ay - y) - (ax - x) * (cy - y)) / area;
  const double wc = 1 - wa - wb;
  if (wa < 0 || wb < 0 || wc < 0) return std::nullopt;
  return std::array<double, 3>{wa, wb, wc};
}

// The square from (10 10) to (91 91) with straight sides: (u, v) follow x
// and y, and the corner colours mix bilinearly (red, green, blue, white
// at (0 0), (0 1), (1 1), (1 0)).
Exact coons(double x, double y) {
  const double u = (x - 10) / 81, v = (y - 10) / 81;
  if (u < 0 || u > 1 || v < 0 || v > 1) return std::nullopt;
  std::array<double, 3> out{};
  for (std::size_t k = 0; k < 3; ++k) {
    out[k] = (1 - u) * (1 - v) * kRed[k] + (1 - u) * v * kGreen[k] + u * v * kBlue[k] + u * (1 - v) * 1.0;
  }
  return out;
}

std::string bytes(std::initializer_list<int> values) {
  std::string out;
  for (const int v : values) out.push_back(static_cast<char>(v));
  return out;
}

// A Coons patch's 12 points (p00 p01 p02 p03 p13 p23 p33 p32 p31 p30 p20
// p10, x then y) on thirds of the square's sides, then its four colours.
std::string coons_data() {
  return bytes({0,  10, 10, 10, 37, 10, 64,  10, 91, 37, 91,  64, 91, 91, 91,  91,  64,  91, 37,
                91, 10, 64, 10, 37, 10, 255, 0,  0,  0,  255, 0,  0,  0,  255, 255, 255, 255});
}

const std::array<double, 6> kFocalInside{40, 50, 0, 50, 50, 40};
const std::array<double, 6> kFocalOutside{15, 50, 5, 65, 50, 25};

std::string radial_dictionary(const std::array<double, 6>& c, bool extend) {
  std::string coords;
  for (const double v : c) coords += std::to_string(v) + " ";
  return "<< /ShadingType 3 /ColorSpace /DeviceRGB /Coords [" + coords + "] /Extend [" +
         (extend ? "true true" : "false false") +
         "] /Function << /FunctionType 2 /Domain [0 1] /C0 [1 0 0] /C1 [0 0 1] /N 1 >> >>";
}

class ShadingPixels : public ::testing::TestWithParam<ShadingCase> {};

TEST_P(ShadingPixels, MatchTheirExactColours) {
  const ShadingCase& c = GetParam();
  PdfBuilder builder;
  std::string shading = c.shading;
  if (const auto fn = shading.find("FN"); fn != std::string::npos) {
    // f(x, y) = x where x > y, else y / 2: a step along the diagonal.
    const auto f = builder.add_stream("<< /FunctionType 4 /Domain [0 1 0 1] /Range [0 1] >>",
                                      "{ 2 copy gt { pop } { exch pop 0.5 mul } ifelse }");
    shading.replace(fn, 2, std::to_string(f.number) + " 0 R");
  }
  const auto s = c.data.empty() ? builder.add(shading) : builder.add_stream(shading, c.data);
  builder.add_page(c.content,
                   "/MediaBox [0 0 100 100] /Resources << /Shading << /S " + std::to_string(s.number) + " 0 R >> >>");
  const test::Rendered r = test::render_with_warnings(*builder.document(), 0, kDpi);
  ASSERT_EQ(r.pixmap.width, 150);
  int wrong = 0;
  std::string first;
  for (int py = 0; py < r.pixmap.height; ++py) {
    for (int px = 0; px < r.pixmap.width; ++px) {
      // The colours at the pixel's centre and one pixel either way.
      std::array<double, 3> low{1, 1, 1}, high{0, 0, 0};
      for (const auto& [dx, dy] : {std::pair{0, 0}, {-1, 0}, {1, 0}, {0, -1}, {0, 1}}) {
        const Exact e = c.exact((px + 0.5 + dx) / kScale, 100 - (py + 0.5 + dy) / kScale);
        const std::array<double, 3> rgb = e.value_or(std::array<double, 3>{1, 1, 1});
        for (std::size_t k = 0; k < 3; ++k) low[k] = std::min(low[k], rgb[k]), high[k] = std::max(high[k], rgb[k]);
      }
      const test::Rgb got = r.pixmap.pixel(px, py);
      for (std::size_t k = 0; k < 3; ++k) {
        if (got[k] < low[k] * 255 - kTolerance - 0.5 || got[k] > high[k] * 255 + kTolerance + 0.5) {
          if (wrong++ == 0) {
            first = "pixel " + std::to_string(px) + " " + std::to_string(py) + " channel " + std::to_string(k) + ": " +
                    std::to_string(got[k]) + " outside " + std::to_string(low[k] * 255) + " .. " +
                    std::to_string(high[k] * 255);
          }
          break;
        }
      }
    }
  }
  EXPECT_EQ(wrong, 0) << first;
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, ShadingPixels,
    ::testing::Values(
        // Extended both ways: red left of the axis, green right of it.
        ShadingCase{"axial over [2 4] extended",
                    std::string("<< /ShadingType 2 /ColorSpace /DeviceRGB /Coords [20 0 80 0] /Domain [2 4] "
                                "/Extend [true true] /Function ") +
                        kStepFunction + " >>",
                    "", [](double x, double) { return axial(x, true); }},
        // Not extended: nothing beyond the ends of the axis.
        ShadingCase{"axial over [2 4] not extended",
                    std::string("<< /ShadingType 2 /ColorSpace /DeviceRGB /Coords [20 0 80 0] /Domain [2 4] "
                                "/Function ") +
                        kStepFunction + " >>",
                    "", [](double x, double) { return axial(x, false); }},
        // Clipped to a strip across the middle of the axis: the table spans
        // only the part of the axis the strip reaches.
        ShadingCase{"axial over [2 4] clipped to a strip",
                    std::string("<< /ShadingType 2 /ColorSpace /DeviceRGB /Coords [20 0 80 0] /Domain [2 4] "
                                "/Extend [true true] /Function ") +
                        kStepFunction + " >>",
                    "",
                    [](double x, double) -> Exact {
                      if (x < 45 || x > 65) return std::nullopt;
                      return axial(x, true);
                    },
                    "45 0 20 100 re W n /S sh"},
        // The focal point inside the end circle, extended: every point is
        // on some circle.
        ShadingCase{"radial, focal point inside", radial_dictionary(kFocalInside, true), "",
                    [](double x, double y) { return radial(x, y, kFocalInside, true); }},
        // The start circle outside the end circle: a cone, nothing beside it.
        ShadingCase{"radial, focal point outside", radial_dictionary(kFocalOutside, false), "",
                    [](double x, double y) { return radial(x, y, kFocalOutside, false); }},
        // Over the square (10.25 10) to (90.25 90), through its matrix.
        ShadingCase{"function-based with a step",
                    "<< /ShadingType 1 /ColorSpace /DeviceGray /Domain [0 1 0 1] "
                    "/Matrix [80 0 0 80 10.25 10] /Function FN >>",
                    "",
                    [](double x, double y) -> Exact {
                      const double u = (x - 10.25) / 80, v = (y - 10) / 80;
                      if (u < 0 || u > 1 || v < 0 || v > 1) return std::nullopt;
                      const double g = u > v ? u : v / 2;
                      return std::array<double, 3>{g, g, g};
                    }},
        // One free-form triangle, flag, coordinates and colours in 8 bits.
        ShadingCase{"Gouraud triangle",
                    "<< /ShadingType 4 /ColorSpace /DeviceRGB /BitsPerCoordinate 8 /BitsPerComponent 8 "
                    "/BitsPerFlag 8 /Decode [0 255 0 255 0 1 0 1 0 1] >>",
                    bytes({0, 10, 10, 255, 0, 0, 0, 90, 20, 0, 255, 0, 0, 40, 90, 0, 0, 255}), triangle},
        ShadingCase{"Coons patch",
                    "<< /ShadingType 6 /ColorSpace /DeviceRGB /BitsPerCoordinate 8 /BitsPerComponent 8 "
                    "/BitsPerFlag 8 /Decode [0 255 0 255 0 1 0 1 0 1] >>",
                    coons_data(), coons}));

// Two Coons patches sharing a side that bows upward, the lower one wider
// than the upper so that they are cut into different numbers of steps:
// every pixel between their outer sides is painted, none left white along
// the shared curve.
TEST(ShadingPixels, PatchesSharingACurvedSideLeaveNoGap) {
  // Each patch: p00 p01 p02 p03 p13 p23 p33 p32 p31 p30 p20 p10, then the
  // colours of p00, p03, p33, p30.
  const auto patch = [](std::initializer_list<int> points, int red) {
    std::string out(1, '\0');
    for (const int v : points) out.push_back(static_cast<char>(v));
    for (int k = 0; k < 4; ++k) out += bytes({red, 0, 255 - red});
    return out;
  };
  // The lower patch from the bottom (2 5)-(98 5) up to the curve from
  // (10 40) through (37 55) (64 55) to (90 40); the upper one from the
  // curve to (30 95)-(70 95).
  const std::string data =
      patch({2, 5, 5, 17, 7, 28, 10, 40, 37, 55, 64, 55, 90, 40, 93, 28, 95, 17, 98, 5, 66, 5, 34, 5}, 200) +
      patch({10, 40, 17, 58, 23, 77, 30, 95, 43, 95, 57, 95, 70, 95, 77, 77, 83, 58, 90, 40, 64, 55, 37, 55}, 60);
  PdfBuilder builder;
  const auto s = builder.add_stream(
      "<< /ShadingType 6 /ColorSpace /DeviceRGB /BitsPerCoordinate 8 /BitsPerComponent 8 /BitsPerFlag 8 "
      "/Decode [0 255 0 255 0 1 0 1 0 1] >>",
      data);
  builder.add_page("/S sh",
                   "/MediaBox [0 0 100 100] /Resources << /Shading << /S " + std::to_string(s.number) + " 0 R >> >>");
  const test::Rendered r = test::render_with_warnings(*builder.document(), 0, kDpi);
  int white = 0;
  std::string first;
  // Rows from y 20 to 80 (clear of the outer sides' ends), between the
  // outer sides, which lean inward by at most 0.45 a unit of height.
  for (double y = 20; y <= 80; y += 1 / kScale) {
    const double inset = y < 40 ? 10.0 * (y - 5) / 35 : 10 + 20 * (y - 40) / 55;
    for (double x = 2 + inset + 2; x <= 98 - inset - 2; x += 1 / kScale) {
      const int px = static_cast<int>(x * kScale), py = static_cast<int>((100 - y) * kScale);
      const test::Rgb got = r.pixmap.pixel(px, py);
      if (got[0] > 250 && got[1] > 250 && got[2] > 250 && white++ == 0) {
        first = "pixel " + std::to_string(px) + " " + std::to_string(py);
      }
    }
  }
  EXPECT_EQ(white, 0) << first;
}

}  // namespace
}  // namespace vl::quenby
