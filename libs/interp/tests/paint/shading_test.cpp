// Shadings as devices sample them: colours at device points for each
// shading type, /Extend, /Background (patterns only, never sh), and the
// mesh reader's handling of flags, shared edges and cut-off data.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>

#include "interp/quiet_device.hpp"
#include "paint/mesh.hpp"
#include "trace_support.hpp"

namespace vl::interp {
namespace {

using testkit::PdfBuilder;

// Calls look with the first shading paint drawn.
class ShadingProbe final : public QuietDevice {
 public:
  explicit ShadingProbe(std::function<void(const ShadingPattern&)> look) : look_(std::move(look)) {}

 protected:
  void do_draw_path(const Path&, const content::Matrix&, const Paint& paint, const DrawMode&) override { probe(paint); }
  void do_draw_rect(const cos::Rect&, const content::Matrix&, const Paint& paint, const DrawMode&) override {
    probe(paint);
  }

 private:
  void probe(const Paint& paint) {
    const ShadingPattern* shading = paint.as_shading();
    if (!shading || seen_) return;
    seen_ = true;
    look_(*shading);
  }

  std::function<void(const ShadingPattern&)> look_;
  bool seen_ = false;
};

// Draws page content with a shading resource /S (a dictionary in PDF
// syntax, or a stream when data is given) on a 100 × 100 page, calling
// look with the first shading paint; device points have y down. FN in the
// shading stands for a PostScript function of two inputs with the given
// code.
void draw_shading(const std::string& content, std::string shading, std::function<void(const ShadingPattern&)> look,
                  std::string_view data = {}, std::string_view function = {}) {
  PdfBuilder builder;
  if (!function.empty()) {
    const cos::ObjectId f = builder.add_stream("<< /FunctionType 4 /Domain [0 1 0 1] /Range [0 1] >>", function);
    shading.replace(shading.find("FN"), 2, std::to_string(f.number) + " 0 R");
  }
  const cos::ObjectId s = data.empty() ? builder.add(shading) : builder.add_stream(shading, data);
  const std::string ref = std::to_string(s.number) + " 0 R";
  builder.add_page(content, "/MediaBox [0 0 100 100] /Resources << /Shading << /S " + ref +
                                " >> /Pattern << /P << /PatternType 2 /Shading " + ref + " >> >> >>");
  const auto doc = builder.document();
  const Page& page = *doc->page(0);
  Cache cache;
  Context context(*doc, page.initial_transform(), cos::Rect{0, 0, 100, 100}, cache, {});
  ShadingProbe probe(std::move(look));
  draw_page(page, context, probe);
}

// The colours of the first shading paint at device points, as sampled over
// the whole page.
std::vector<Colour> sample(const std::string& content, std::string shading,
                           std::vector<std::pair<double, double>> points, std::string_view data = {},
                           std::string_view function = {}) {
  std::vector<Colour> colours;
  const auto look = [&](const ShadingPattern& paint) {
    const auto sampler = paint.prepare(cos::Rect{0, 0, 100, 100});
    const auto to_shading = paint.matrix.invert();
    for (const auto& [x, y] : points) {
      if (!sampler || !to_shading) {
        colours.push_back(Colour{0, 0, 0, 0});
        continue;
      }
      const auto [sx, sy] = to_shading->apply(x, y);
      colours.push_back(sampler->at(sx, sy));
    }
  };
  draw_shading(content, std::move(shading), look, data, function);
  return colours;
}

// Within 3 of each 8-bit channel (interpolated at pixel centres), opaque.
::testing::AssertionResult near(const Colour& c, int r, int g, int b) {
  const auto q = c.rgba8();
  if (std::abs(q[0] - r) <= 3 && std::abs(q[1] - g) <= 3 && std::abs(q[2] - b) <= 3 && q[3] == 255) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << int(q[0]) << " " << int(q[1]) << " " << int(q[2]) << " " << int(q[3]);
}

std::string rgb(const Colour& c) {
  const auto q = c.rgba8();
  return std::to_string(q[0]) + " " + std::to_string(q[1]) + " " + std::to_string(q[2]) + " " + std::to_string(q[3]);
}

constexpr const char* kRedToBlue = "/FunctionType 2 /Domain [0 1] /C0 [1 0 0] /C1 [0 0 1] /N 1";

TEST(Shading, AxialAlongItsAxisWithAndWithoutExtend) {
  const std::string axial =
      std::string("<< /ShadingType 2 /ColorSpace /DeviceRGB /Coords [25 0 75 0] /Function << ") + kRedToBlue + " >>";
  const std::vector<std::pair<double, double>> points{{10, 50}, {25, 50}, {50, 50}, {75, 50}, {90, 50}};
  const auto plain = sample("/S sh", axial + " >>", points);
  ASSERT_EQ(plain.size(), 5u);
  // Before the start and past the end: nothing without /Extend.
  EXPECT_EQ(rgb(plain[0]), "0 0 0 0");
  EXPECT_EQ(rgb(plain[1]), "255 0 0 255");
  // The middle of a gradient: the colour of t = 0.5, rounded once.
  EXPECT_EQ(rgb(plain[2]), "128 0 128 255");
  EXPECT_EQ(rgb(plain[3]), "0 0 255 255");
  EXPECT_EQ(rgb(plain[4]), "0 0 0 0");
  const auto extended = sample("/S sh", axial + " /Extend [true true] >>", points);
  EXPECT_EQ(rgb(extended[0]), "255 0 0 255");
  EXPECT_EQ(rgb(extended[4]), "0 0 255 255");
}

TEST(Shading, RadialTakesTheLargestCircleThroughAPoint) {
  // Circles from radius 0 to 40 around (50, 50) of page space.
  const std::string radial = std::string("<< /ShadingType 3 /ColorSpace /DeviceRGB /Coords [50 50 0 50 50 40] ") +
                             "/Function << " + kRedToBlue + " >> >>";
  const auto c = sample("/S sh", radial, {{50, 50}, {70, 50}, {90, 50}, {99, 99}});
  EXPECT_EQ(rgb(c[0]), "255 0 0 255");
  EXPECT_EQ(rgb(c[1]), "128 0 128 255");
  EXPECT_EQ(rgb(c[2]), "0 0 255 255");
  EXPECT_EQ(rgb(c[3]), "0 0 0 0");
}

TEST(Shading, FunctionBasedOverItsDomainThroughItsMatrix) {
  // f(x, y) = x over [0 1] × [0 1], stretched over the left half of the page.
  const auto c = sample("/S sh",
                        "<< /ShadingType 1 /ColorSpace /DeviceGray /Domain [0 1 0 1] /Matrix [50 0 0 100 0 0] "
                        "/Function FN >>",
                        {{0.5, 50}, {25, 50}, {75, 50}}, {}, "{ pop }");
  ASSERT_EQ(c.size(), 3u);
  // Computed per device pixel: a point takes its pixel's centre (x 0.5
  // and 25.5 here).
  EXPECT_EQ(rgb(c[0]), "3 3 3 255");
  EXPECT_EQ(rgb(c[1]), "130 130 130 255");
  // Outside the domain: nothing.
  EXPECT_EQ(rgb(c[2]), "0 0 0 0");
}

// A function-based shading painted straight into a block of pixels gives
// what its rows give, wherever the block starts: a block off the grid of
// coarse blocks, its rows padded, over a step (blocks split to pixels) and
// the domain's edge (the pattern's background beyond it).
TEST(Shading, FunctionBasedBlockMatchesItsRows) {
  constexpr int kX = 5, kY = 3, kWidth = 70, kHeight = 60, kStride = 80;
  constexpr std::array<std::uint8_t, 4> kPadding{1, 2, 3, 4};
  std::vector<std::array<std::uint8_t, 4>> block(kStride * kHeight, kPadding);
  std::vector<std::array<std::uint8_t, 4>> rows(kStride * kHeight, kPadding);
  const auto look = [&](const ShadingPattern& paint) {
    const auto sampler = paint.prepare(cos::Rect{0, 0, 100, 100});
    ASSERT_TRUE(sampler);
    sampler->block(kX, kY, kWidth, kHeight, block.data(), kStride);
    for (int r = 0; r < kHeight; ++r) {
      sampler->row(kX, kY + r, std::span(rows.data() + r * kStride, kWidth));
    }
  };
  draw_shading("/Pattern cs /P scn 0 0 100 100 re f",
               "<< /ShadingType 1 /ColorSpace /DeviceGray /Domain [0 1 0 1] /Matrix [70.3 0 0 70.3 20.6 10.2] "
               "/Background [1] /Function FN >>",
               look, {}, "{ 2 copy gt { pop } { exch pop 2 div } ifelse }");
  std::set<int> greys;
  for (int r = 0; r < kHeight; ++r) {
    for (int i = 0; i < kStride; ++i) {
      const auto& pixel = block[static_cast<std::size_t>(r * kStride + i)];
      ASSERT_EQ(pixel, rows[static_cast<std::size_t>(r * kStride + i)]) << "pixel " << kX + i << ", " << kY + r;
      if (i < kWidth) greys.insert(pixel[0]);
    }
  }
  // The background, the step's two sides and the mixes between them.
  EXPECT_TRUE(greys.count(255));
  EXPECT_GT(greys.size(), 40u);
}

// /Background fills what a shading pattern does not reach; sh ignores it.
TEST(Shading, BackgroundOnlyForPatterns) {
  const std::string axial =
      std::string("<< /ShadingType 2 /ColorSpace /DeviceRGB /Coords [25 0 75 0] /Background [0 1 0] ") +
      "/Function << " + kRedToBlue + " >> >>";
  EXPECT_EQ(rgb(sample("/S sh", axial, {{10, 50}})[0]), "0 0 0 0");
  EXPECT_EQ(rgb(sample("/Pattern cs /P scn 0 0 100 100 re f", axial, {{10, 50}})[0]), "0 255 0 255");
}

// A lattice of 2 × 2 vertices (8-bit coordinates and colours) covers the
// page: its corners take their colours and the middle their mix.
TEST(Shading, LatticeMeshIsRasterisedOverTheArea) {
  const std::string lattice =
      "<< /ShadingType 5 /ColorSpace /DeviceRGB /BitsPerCoordinate 8 /BitsPerComponent 8 "
      "/VerticesPerRow 2 /Decode [0 255 0 255 0 1 0 1 0 1] >>";
  const std::string data = std::string("\x00\x00\xff\x00\x00", 5) + std::string("\x64\x00\xff\x00\x00", 5) +
                           std::string("\x00\x64\x00\x00\xff", 5) + std::string("\x64\x64\x00\x00\xff", 5);
  const auto c = sample("/S sh", lattice, {{0.2, 99.8}, {99.8, 99.8}, {50, 50}, {0.2, 0.2}}, data);
  // Page (0, 0) is device (0, 100): red at the bottom, blue at the top.
  EXPECT_TRUE(near(c[0], 255, 0, 0));
  EXPECT_TRUE(near(c[1], 255, 0, 0));
  EXPECT_TRUE(near(c[2], 128, 0, 127));
  EXPECT_TRUE(near(c[3], 0, 0, 255));
}

// The mesh reader, one row per stream: how many triangles or patches come
// out and what it says.
struct MeshCase {
  const char* comment;
  int type;
  std::vector<std::uint8_t> data;
  std::size_t triangles;
  std::size_t patches;
  std::size_t warnings;
};

void PrintTo(const MeshCase& c, std::ostream* os) { *os << c.comment; }

class ReadsMesh : public ::testing::TestWithParam<MeshCase> {};

TEST_P(ReadsMesh, Elements) {
  const MeshCase& c = GetParam();
  detail::MeshParams p;
  p.type = c.type;
  p.bits_per_coordinate = 8;
  p.bits_per_component = 8;
  p.bits_per_flag = 8;
  p.vertices_per_row = 2;
  p.components = 1;
  p.decode = {0, 255, 0, 255, 0, 1};
  const auto mesh = detail::read_mesh(
      c.data, p,
      [](std::span<const double> v) {
        return detail::MeshColour{static_cast<float>(v[0]), 0, 0};
      },
      100);
  ASSERT_TRUE(mesh);
  EXPECT_EQ(mesh->triangles.size(), c.triangles);
  EXPECT_EQ(mesh->patches.size(), c.patches);
  EXPECT_EQ(mesh->warnings.size(), c.warnings);
}

std::vector<std::uint8_t> repeat(std::vector<std::uint8_t> unit, int times) {
  std::vector<std::uint8_t> out;
  for (int i = 0; i < times; ++i) out.insert(out.end(), unit.begin(), unit.end());
  return out;
}

INSTANTIATE_TEST_SUITE_P(
    Streams, ReadsMesh,
    ::testing::Values(
        // Three vertices of flag 0 make a triangle; flags 1 and 2 each add one.
        MeshCase{
            "free-form with shared edges", 4, {0, 0, 0, 9, 0, 9, 0, 9, 0, 9, 9, 9, 1, 5, 5, 9, 2, 6, 6, 9}, 3, 0, 0},
        // A flag that continues before any triangle is skipped with a warning.
        MeshCase{"free-form continuing nothing", 4, {1, 0, 0, 9, 0, 0, 0, 9, 0, 9, 0, 9, 0, 9, 9, 9}, 1, 0, 1},
        // A triangle cut off by the end of the data is dropped.
        MeshCase{"free-form cut off", 4, {0, 0, 0, 9, 0, 9, 0, 9, 0, 9}, 0, 0, 0},
        // Three rows of two vertices: two strips of two triangles.
        MeshCase{"lattice", 5, repeat({0, 0, 9}, 6), 4, 0, 0},
        // A Coons patch (flag, 12 points, 4 colours), then one sharing its
        // edge (flag, 8 points, 2 colours).
        MeshCase{"Coons patches with a shared edge", 6,
                 [] {
                   std::vector<std::uint8_t> d{0};
                   for (int i = 0; i < 24 + 4; ++i) d.push_back(static_cast<std::uint8_t>(i));
                   d.push_back(2);
                   for (int i = 0; i < 16 + 2; ++i) d.push_back(static_cast<std::uint8_t>(i));
                   return d;
                 }(),
                 0, 2, 0},
        // A tensor patch needs 16 points: 12 are not enough.
        MeshCase{"tensor patch cut off", 7, repeat({0}, 1 + 24 + 4), 0, 0, 0}));

// Parameters that cannot describe a mesh give none.
TEST(ReadsMeshParameters, UnusableOnesAreRefused) {
  detail::MeshParams p;
  p.type = 4;
  p.bits_per_coordinate = 7;  // not a width the format has
  p.bits_per_component = 8;
  p.bits_per_flag = 8;
  p.components = 1;
  p.decode = {0, 1, 0, 1, 0, 1};
  const detail::MeshColourOf colour = [](std::span<const double>) { return detail::MeshColour{}; };
  EXPECT_FALSE(detail::read_mesh({}, p, colour, 100));
  p.bits_per_coordinate = 8;
  p.decode = {0, 1, 0, 1};  // no pair for the colour
  EXPECT_FALSE(detail::read_mesh({}, p, colour, 100));
  p.decode = {0, 1, 0, 1, 0, 1};
  p.type = 5;
  p.vertices_per_row = 1;
  EXPECT_FALSE(detail::read_mesh({}, p, colour, 100));
}

}  // namespace
}  // namespace vl::interp
