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

using Point = std::array<double, 2>;
using Rgb = std::array<double, 3>;

// Inside the triangle p: its corner colours c weighted by the point's
// barycentric coordinates.
Exact gouraud(double x, double y, const std::array<Point, 3>& p, const std::array<Rgb, 3>& c) {
  const auto [ax, ay] = p[0];
  const auto [bx, by] = p[1];
  const auto [cx, cy] = p[2];
  const double area = (bx - ax) * (cy - ay) - (cx - ax) * (by - ay);
  const double wa = ((bx - x) * (cy - y) - (cx - x) * (by - y)) / area;
  const double wb = ((cx - x) * (ay - y) - (ax - x) * (cy - y)) / area;
  const double wc = 1 - wa - wb;
  if (wa < 0 || wb < 0 || wc < 0) return std::nullopt;
  Rgb out{};
  for (std::size_t k = 0; k < 3; ++k) out[k] = wa * c[0][k] + wb * c[1][k] + wc * c[2][k];
  return out;
}

// The triangle (10 10) red, (90 20) green, (40 90) blue.
Exact triangle(double x, double y) { return gouraud(x, y, {{{10, 10}, {90, 20}, {40, 90}}}, {kRed, kGreen, kBlue}); }

// The same triangle with t at its corners from the bytes 0, 128 and 255
// over [2 4], through the step function.
Exact triangle_of_t(double x, double y) {
  const Exact t =
      gouraud(x, y, {{{10, 10}, {90, 20}, {40, 90}}}, {Rgb{2, 0, 0}, Rgb{2 + 2 * 128.0 / 255, 0, 0}, Rgb{4, 0, 0}});
  if (!t) return std::nullopt;
  return step_colour((*t)[0]);
}

// A lattice of two rows of three vertices: (10 10) red, (50 10) green,
// (90 10) blue, then (10 90) white, (50 90) black, (90 90) red; each cell
// cut from its first row's left vertex to its second row's right one.
Exact lattice(double x, double y) {
  const std::array<Point, 6> p{{{10, 10}, {50, 10}, {90, 10}, {10, 90}, {50, 90}, {90, 90}}};
  const std::array<Rgb, 6> c{kRed, kGreen, kBlue, Rgb{1, 1, 1}, Rgb{0, 0, 0}, kRed};
  for (const auto& [i, j, k] : {std::array<std::size_t, 3>{0, 1, 3}, {1, 4, 3}, {1, 2, 4}, {2, 5, 4}}) {
    if (const Exact e = gouraud(x, y, {p[i], p[j], p[k]}, {c[i], c[j], c[k]})) return e;
  }
  return std::nullopt;
}

// The square from (low low) to (high high) with straight sides: (u, v)
// follow x and y, and the corner colours mix bilinearly (red, green, blue,
// white at (0 0), (0 1), (1 1), (1 0)).
Exact square(double x, double y, double low, double high) {
  const double u = (x - low) / (high - low), v = (y - low) / (high - low);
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

// Patches over the square from low to high (whole numbers, a multiple of
// 3 apart, within -100 .. 155, as kPatchHead decodes them), their points
// on thirds of its sides: p00 p01 p02 p03 p13 p23 p33 p32 p31 p30 p20 p10,
// for a tensor patch then p11 p12 p22 p21, then the four colours.
std::string square_patch(int low, int high, bool tensor) {
  const int s = (high - low) / 3;
  const auto point = [&](int i, int j) { return bytes({low + s * i + 100, low + s * j + 100}); };
  std::string out(1, '\0');
  for (const auto& [i, j] :
       {std::pair{0, 0}, {0, 1}, {0, 2}, {0, 3}, {1, 3}, {2, 3}, {3, 3}, {3, 2}, {3, 1}, {3, 0}, {2, 0}, {1, 0}}) {
    out += point(i, j);
  }
  if (tensor) out += point(1, 1) + point(1, 2) + point(2, 2) + point(2, 1);
  return out + bytes({255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255});
}

std::string patch_head(int type) {
  return "<< /ShadingType " + std::to_string(type) +
         " /ColorSpace /DeviceRGB /BitsPerCoordinate 8 /BitsPerComponent 8 /BitsPerFlag 8 "
         "/Decode [-100 155 -100 155 0 1 0 1 0 1] >>";
}

constexpr const char* kFreeFormHead =
    "<< /ShadingType 4 /ColorSpace /DeviceRGB /BitsPerCoordinate 8 /BitsPerComponent 8 "
    "/BitsPerFlag 8 /Decode [0 255 0 255 0 1 0 1 0 1] >>";
const std::string kGouraudData = bytes({0, 10, 10, 255, 0, 0, 0, 90, 20, 0, 255, 0, 0, 40, 90, 0, 0, 255});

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
        ShadingCase{"Gouraud triangle", kFreeFormHead, kGouraudData, triangle},
        // Triangles without area (three points on a line, two corners in
        // one place, all three in one) paint nothing, not even their edges.
        ShadingCase{"degenerate triangles, then the Gouraud triangle", kFreeFormHead,
                    bytes({0, 5, 60, 255, 0, 0,   0, 20, 75, 255, 0, 0,   0, 35, 90, 255, 0, 0,  //
                           0, 5, 95, 0,   0, 0,   0, 5,  95, 0,   0, 0,   0, 30, 95, 0,   0, 0,  //
                           0, 8, 80, 0,   0, 255, 0, 8,  80, 0,   0, 255, 0, 8,  80, 0,   0, 255}) +
                        kGouraudData,
                    triangle},
        // t at the corners, through the shading's function over [2 4].
        ShadingCase{"Gouraud triangle of t through a function",
                    std::string("<< /ShadingType 4 /ColorSpace /DeviceRGB /BitsPerCoordinate 8 /BitsPerComponent 8 "
                                "/BitsPerFlag 8 /Decode [0 255 0 255 2 4] /Function ") +
                        kStepFunction + " >>",
                    bytes({0, 10, 10, 0, 0, 90, 20, 128, 0, 40, 90, 255}), triangle_of_t},
        ShadingCase{"lattice of two rows of three",
                    "<< /ShadingType 5 /ColorSpace /DeviceRGB /BitsPerCoordinate 8 /BitsPerComponent 8 "
                    "/VerticesPerRow 3 /Decode [0 255 0 255 0 1 0 1 0 1] >>",
                    bytes({10, 10, 255, 0,   0,   50, 10, 0, 255, 0, 90, 10, 0,   0, 255,  //
                           10, 90, 255, 255, 255, 50, 90, 0, 0,   0, 90, 90, 255, 0, 0}),
                    lattice},
        ShadingCase{"Coons patch", patch_head(6), square_patch(10, 91, false),
                    [](double x, double y) { return square(x, y, 10, 91); }},
        // Its inner points where a Coons patch would put them: the same
        // square, read with four more points.
        ShadingCase{"tensor-product patch", patch_head(7), square_patch(10, 91, true),
                    [](double x, double y) { return square(x, y, 10, 91); }},
        // Mostly off the page, which shows only its middle.
        ShadingCase{"Coons patch larger than the page", patch_head(6), square_patch(-50, 151, false),
                    [](double x, double y) { return square(x, y, -50, 151); }},
        // Clipped to a strip: painted there alone.
        ShadingCase{"Coons patch clipped to a strip", patch_head(6), square_patch(10, 91, false),
                    [](double x, double y) -> Exact {
                      if (x < 30 || x > 50) return std::nullopt;
                      return square(x, y, 10, 91);
                    },
                    "30 0 20 100 re W n /S sh"}));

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

// Meshes built to cost: coordinates far past the page, and more triangles
// than are drawn. Each renders, one colour over the whole page (white:
// nothing painted), with the limit said when one was reached.
struct HostileMesh {
  const char* comment;
  std::string shading;
  std::string data;
  test::Rgb everywhere;
  bool limited;
};

void PrintTo(const HostileMesh& c, std::ostream* os) { *os << c.comment; }

// 32-bit coordinates over ±far: 0 is -far, 2^32 - 1 is far.
std::string far_coordinate(std::uint32_t raw) {
  return bytes({static_cast<int>(raw >> 24), static_cast<int>((raw >> 16) & 0xff), static_cast<int>((raw >> 8) & 0xff),
                static_cast<int>(raw & 0xff)});
}

std::string far_head(int type, const std::string& far) {
  return "<< /ShadingType " + std::to_string(type) +
         " /ColorSpace /DeviceRGB /BitsPerCoordinate 32 /BitsPerComponent 8 /BitsPerFlag 8 /Decode [-" + far + " " +
         far + " -" + far + " " + far + " 0 1 0 1 0 1] >>";
}

// A green triangle from (-far -far) and (far -far) to (0 far).
std::string far_triangle() {
  std::string out;
  for (const auto& [x, y] :
       {std::pair<std::uint32_t, std::uint32_t>{0, 0}, {0xffffffff, 0}, {0x80000000, 0xffffffff}}) {
    out += bytes({0}) + far_coordinate(x) + far_coordinate(y) + bytes({0, 255, 0});
  }
  return out;
}

// A blue Coons patch over the square from -far to far, its points on
// thirds of its sides.
std::string far_patch() {
  const std::array<std::uint32_t, 4> at{0, 0x55555555, 0xaaaaaaaa, 0xffffffff};
  std::string out = bytes({0});
  for (const auto& [i, j] : {std::pair<std::size_t, std::size_t>{0, 0},
                             {0, 1},
                             {0, 2},
                             {0, 3},
                             {1, 3},
                             {2, 3},
                             {3, 3},
                             {3, 2},
                             {3, 1},
                             {3, 0},
                             {2, 0},
                             {1, 0}}) {
    out += far_coordinate(at[i]) + far_coordinate(at[j]);
  }
  for (int k = 0; k < 4; ++k) out += bytes({0, 0, 255});
  return out;
}

// A red triangle over the whole page.
const std::string kRedOverPage = bytes({0, 0, 0, 255, 0, 0, 0, 255, 0, 255, 0, 0, 0, 0, 255, 255, 0, 0});

// A triangle of three points at the page's corner, then count more points
// there, each a triangle with the two before it, none with any area.
std::string flat_flood(std::size_t count) {
  std::string out;
  for (int k = 0; k < 3; ++k) out += bytes({0, 0, 0, 0, 0, 255});
  for (std::size_t k = 0; k < count; ++k) out += bytes({1, 0, 0, 0, 0, 255});
  return out;
}

class HostileMeshes : public ::testing::TestWithParam<HostileMesh> {};

TEST_P(HostileMeshes, RenderWithinTheirLimits) {
  const HostileMesh& c = GetParam();
  PdfBuilder builder;
  const auto s = builder.add_stream(c.shading, c.data);
  builder.add_page("/S sh",
                   "/MediaBox [0 0 100 100] /Resources << /Shading << /S " + std::to_string(s.number) + " 0 R >> >>");
  const test::Rendered r = test::render_with_warnings(*builder.document(), 0, kDpi);
  int wrong = 0;
  for (int py = 0; py < r.pixmap.height; ++py) {
    for (int px = 0; px < r.pixmap.width; ++px) wrong += r.pixmap.pixel(px, py) != c.everywhere;
  }
  EXPECT_EQ(wrong, 0);
  EXPECT_EQ(r.warned("a mesh shading has more triangles or patches than are drawn"), c.limited);
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, HostileMeshes,
    ::testing::Values(
        // Far past the device's fixed-point range.
        HostileMesh{"a triangle with corners at ±1e12", far_head(4, "1e12"), far_triangle(), {0, 255, 0}, false},
        HostileMesh{"a triangle with corners at ±1e30", far_head(4, "1e30"), far_triangle(), {0, 255, 0}, false},
        HostileMesh{"a Coons patch with sides 2e30 long", far_head(6, "1e30"), far_patch(), {0, 0, 255}, false},
        HostileMesh{"the red triangle alone", kFreeFormHead, kRedOverPage, {255, 0, 0}, false},
        // Over a million triangles come first: the red one is past the
        // most that are read and is not drawn.
        HostileMesh{"a million flat triangles, then the red one",
                    kFreeFormHead,
                    flat_flood(std::size_t{1} << 20) + kRedOverPage,
                    {255, 255, 255},
                    true}));

}  // namespace
}  // namespace vl::quenby
