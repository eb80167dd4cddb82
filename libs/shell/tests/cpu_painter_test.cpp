#include "cpu_painter.hpp"

#include <gtest/gtest.h>
#include <imgui.h>

#include <cmath>
#include <vector>

namespace vl::shell::detail {
namespace {

constexpr std::uint32_t kClear = 0xF0F0F2;

// Draw lists made by hand: one list, commands of raw triangles.
class Scene {
 public:
  Scene(int width, int height) : width_(width), height_(height), list_(nullptr) {}

  ImDrawVert& vertex(float x, float y, ImU32 colour, float u = 0, float v = 0) {
    list_.VtxBuffer.push_back(ImDrawVert{ImVec2(x, y), ImVec2(u, v), colour});
    return list_.VtxBuffer.back();
  }
  void indices(std::initializer_list<int> each) {
    for (const int i : each) list_.IdxBuffer.push_back(static_cast<ImDrawIdx>(i));
  }
  // Ends a command over the indices added since the last.
  void command(TextureId texture = 0, ImVec4 clip = {0, 0, 1e4f, 1e4f}) {
    ImDrawCmd cmd;
    cmd.ClipRect = clip;
    cmd.TextureId = reinterpret_cast<ImTextureID>(texture);
    cmd.IdxOffset = static_cast<unsigned>(done_);
    cmd.ElemCount = static_cast<unsigned>(list_.IdxBuffer.Size - done_);
    done_ = list_.IdxBuffer.Size;
    list_.CmdBuffer.push_back(cmd);
  }

  std::vector<std::uint32_t> draw(const CpuPainter& painter, const std::optional<PixelBox>& only = std::nullopt,
                                  std::uint32_t before = 0) {
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width_) * height_, before);
    ImDrawList* lists[] = {&list_};
    ImDrawData data;
    data.Valid = true;
    data.CmdLists = lists;
    data.CmdListsCount = 1;
    data.DisplayPos = ImVec2(0, 0);
    data.DisplaySize = ImVec2(static_cast<float>(width_), static_cast<float>(height_));
    data.FramebufferScale = ImVec2(1, 1);
    painter.draw(&data, {pixels.data(), width_, height_, static_cast<std::size_t>(width_)}, only);
    return pixels;
  }

 private:
  int width_;
  int height_;
  ImDrawList list_;
  int done_ = 0;
};

// A rectangle as the toolkit writes one (0 1 2, 0 2 3 from its top left,
// clockwise), or cut along its other diagonal, which the painter draws
// as two triangles.
void rectangle(Scene& scene, int first, float x0, float y0, float x1, float y1, ImU32 colour, bool as_triangles) {
  scene.vertex(x0, y0, colour);
  scene.vertex(x1, y0, colour);
  scene.vertex(x1, y1, colour);
  scene.vertex(x0, y1, colour);
  if (as_triangles) {
    scene.indices({first, first + 1, first + 3, first + 1, first + 2, first + 3});
  } else {
    scene.indices({first, first + 1, first + 2, first, first + 2, first + 3});
  }
}

TEST(CpuPainter, ShapesDrawEachPixelWhoseCentreTheyCoverOnce) {
  // Half-transparent red over the clear grey: a pixel blended twice, or
  // missed, stands out. The picture is tall enough to be drawn in bands.
  const ImU32 red = IM_COL32(255, 0, 0, 128);
  const CpuPainter painter;
  std::vector<std::uint32_t> as_rectangle;
  for (const bool as_triangles : {false, true}) {
    SCOPED_TRACE(as_triangles ? "two triangles" : "rectangle");
    Scene scene(64, 200);
    rectangle(scene, 0, 10.5f, 5.5f, 50.5f, 170.5f, red, as_triangles);
    scene.command();
    const std::vector<std::uint32_t> pixels = scene.draw(painter);
    std::uint32_t inside = 0;
    for (int y = 0; y < 200; ++y) {
      for (int x = 0; x < 64; ++x) {
        // Centres in [x0, x1) × [y0, y1): the top and left edges belong.
        const bool covered = x + 0.5f >= 10.5f && x + 0.5f < 50.5f && y + 0.5f >= 5.5f && y + 0.5f < 170.5f;
        const std::uint32_t pixel = pixels[static_cast<std::size_t>(y) * 64 + x];
        if (!covered) {
          ASSERT_EQ(pixel, kClear) << x << ", " << y;
          continue;
        }
        if (inside == 0) inside = pixel;
        ASSERT_EQ(pixel, inside) << x << ", " << y;
      }
    }
    // Red at half over 0xF0F0F2.
    EXPECT_NEAR(static_cast<int>(inside >> 16), 248, 1);
    EXPECT_NEAR(static_cast<int>((inside >> 8) & 0xFF), 120, 1);
    if (as_triangles) {
      EXPECT_EQ(pixels, as_rectangle);
    } else {
      as_rectangle = pixels;
    }
  }

  // A fan of thin triangles around a centre, as the toolkit fills a rounded
  // shape: each pixel of the disc once, none outside its polygon's box.
  Scene fan(120, 120);
  const int sides = 40;
  fan.vertex(60, 60, red);
  for (int i = 0; i < sides; ++i) {
    const double angle = 2 * M_PI * i / sides;
    fan.vertex(static_cast<float>(60 + 50.3 * std::cos(angle)), static_cast<float>(60 + 50.3 * std::sin(angle)), red);
  }
  for (int i = 0; i < sides; ++i) fan.indices({0, 1 + i, 1 + (i + 1) % sides});
  fan.command();
  const std::vector<std::uint32_t> disc = fan.draw(painter);
  std::size_t drawn = 0;
  for (const std::uint32_t pixel : disc) {
    if (pixel == kClear) continue;
    ASSERT_EQ(pixel, as_rectangle[static_cast<std::size_t>(100) * 64 + 30]);
    ++drawn;
  }
  // The polygon's area (about 7,900 pixels).
  EXPECT_NEAR(static_cast<double>(drawn), 0.5 * sides * 50.3 * 50.3 * std::sin(2 * M_PI / sides), 60);
}

TEST(CpuPainter, TexturesAreSampledLinearlyAndClampedAtTheirEdges) {
  CpuPainter painter;
  // One black and one white texel.
  const std::vector<std::uint8_t> texels = {0, 0, 0, 255, 255, 255, 255, 255};
  const TextureId texture = painter.create_texture(2, 1, texels);
  ASSERT_NE(texture, 0u);
  const struct {
    const char* what;
    float width;  // of the rectangle the texture is stretched over
    ImU32 colour;
    std::vector<std::uint32_t> row;
  } rows[] = {
      {"one texel a pixel", 2, IM_COL32_WHITE, {0x000000, 0xFFFFFF}},
      // Centres at u = 1/8, 3/8, 5/8, 7/8: texel positions −0.25 (the
      // edge's texel), 0.25, 0.75 and 1.25 (the other edge's).
      {"stretched", 4, IM_COL32_WHITE, {0x000000, 0x404040, 0xBFBFBF, 0xFFFFFF}},
      {"tinted", 2, IM_COL32(255, 0, 0, 255), {0x000000, 0xFF0000}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    Scene scene(4, 1);
    scene.vertex(0, 0, row.colour, 0, 0);
    scene.vertex(row.width, 0, row.colour, 1, 0);
    scene.vertex(row.width, 1, row.colour, 1, 1);
    scene.vertex(0, 1, row.colour, 0, 1);
    scene.indices({0, 1, 2, 0, 2, 3});
    scene.command(texture);
    const std::vector<std::uint32_t> pixels = scene.draw(painter);
    for (std::size_t x = 0; x < row.row.size(); ++x) {
      for (const int shift : {16, 8, 0}) {
        EXPECT_NEAR(static_cast<int>((pixels[x] >> shift) & 0xFF), static_cast<int>((row.row[x] >> shift) & 0xFF), 1)
            << "pixel " << x;
      }
    }
  }
  painter.destroy_texture(texture);
  // A texture gone draws no texels: the vertex colour alone.
  Scene scene(2, 1);
  rectangle(scene, 0, 0, 0, 2, 1, IM_COL32(0, 0, 255, 255), false);
  scene.command(texture);
  EXPECT_EQ(scene.draw(painter), (std::vector<std::uint32_t>{0x0000FF, 0x0000FF}));
}

TEST(CpuPainter, ClipRectanglesAndThePartAskedForBoundWhatIsDrawn) {
  const CpuPainter painter;
  Scene scene(40, 40);
  rectangle(scene, 0, 0, 0, 40, 40, IM_COL32(0, 0, 0, 255), false);
  scene.command(0, ImVec4(5, 6, 20.7f, 30));
  // Only the part asked for is cleared and drawn; the rest keeps what it held.
  const std::uint32_t before = 0x123456;
  const std::vector<std::uint32_t> pixels = scene.draw(painter, PixelBox{10, 0, 40, 40}, before);
  for (int y = 0; y < 40; ++y) {
    for (int x = 0; x < 40; ++x) {
      const std::uint32_t pixel = pixels[static_cast<std::size_t>(y) * 40 + x];
      const std::uint32_t expected = x < 10 ? before : (x < 20 && y >= 6 && y < 30) ? 0 : kClear;
      ASSERT_EQ(pixel, expected) << x << ", " << y;
    }
  }
  // A triangle reaching far off the window (as far as floats go) covers
  // the part of it inside, without the edge tests overflowing.
  Scene far(8, 8);
  far.vertex(-1, -1, IM_COL32(0, 0, 0, 255));
  far.vertex(3e38f, -1, IM_COL32(0, 0, 0, 255));
  far.vertex(-1, 3e38f, IM_COL32(0, 0, 0, 255));
  far.indices({0, 1, 2});
  far.command();
  EXPECT_EQ(far.draw(painter), std::vector<std::uint32_t>(64, 0));

  const WindowImage image = read_pixels({const_cast<std::uint32_t*>(pixels.data()), 40, 40, 40}, {9, 6, 11, 7});
  ASSERT_EQ(image.width, 2u);
  ASSERT_EQ(image.height, 1u);
  EXPECT_EQ(image.rgba, (std::vector<std::uint8_t>{0x12, 0x34, 0x56, 255, 0, 0, 0, 255}));
}

// Runs of every length up to past two blocks, drawn whole and pixel by
// pixel (runs of one go one pixel at a time): the same pixels, opaque, over
// a gradient and with a texture's opaque and translucent texels.
TEST(CpuPainter, RunsOfAnyLengthDrawAsTheirPixelsOneByOne) {
  constexpr int kLongest = 19;
  const ImU32 colours[] = {IM_COL32(200, 30, 90, 255), IM_COL32(20, 140, 250, 77)};
  for (const ImU32 colour : colours) {
    SCOPED_TRACE(colour);
    // Rows of three pixels, tall enough for several bands.
    std::vector<std::uint32_t> drawn[2];
    for (const bool one_by_one : {false, true}) {
      Scene scene(32, 3 * kLongest);
      int first = 0;
      // A gradient under everything, so that a blend reads a different
      // pixel at each place (two triangles of different corner colours).
      scene.vertex(0, 0, IM_COL32(0, 0, 0, 255));
      scene.vertex(32, 0, IM_COL32(255, 64, 0, 255));
      scene.vertex(32, 3 * kLongest, IM_COL32(0, 255, 128, 255));
      scene.vertex(0, 3 * kLongest, IM_COL32(90, 0, 255, 255));
      scene.indices({0, 1, 3, 1, 2, 3});
      first += 4;
      for (int length = 1; length <= kLongest; ++length) {
        const float top = 3.0f * static_cast<float>(length - 1);
        for (int part = 0; part < (one_by_one ? length : 1); ++part) {
          const float left = 5.0f + static_cast<float>(part);
          rectangle(scene, first, left, top, one_by_one ? left + 1 : left + static_cast<float>(length), top + 3, colour,
                    false);
          first += 4;
        }
      }
      scene.command();
      drawn[one_by_one] = scene.draw(CpuPainter());
    }
    EXPECT_EQ(drawn[0], drawn[1]);
  }

  // A page image one texel a pixel: opaque texels of every colour, one
  // translucent texel in the second block.
  constexpr int kWidth = 2 * kLongest + 2;
  std::vector<std::uint8_t> texels;
  for (int x = 0; x < kWidth; ++x) {
    const auto shade = static_cast<std::uint8_t>(x * 6);
    texels.insert(texels.end(), {shade, static_cast<std::uint8_t>(255 - shade), static_cast<std::uint8_t>(x * 37 % 256),
                                 static_cast<std::uint8_t>(x == 13 ? 128 : 255)});
  }
  CpuPainter painter;
  const TextureId texture = painter.create_texture(kWidth, 1, texels);
  ASSERT_NE(texture, 0u);
  std::vector<std::uint32_t> shown[2];
  for (const bool one_by_one : {false, true}) {
    Scene scene(kWidth + 4, 1);
    const int parts = one_by_one ? kWidth : 1;
    for (int part = 0; part < parts; ++part) {
      const float x0 = 2.0f + static_cast<float>(part * kWidth / parts);
      const float x1 = 2.0f + static_cast<float>((part + 1) * kWidth / parts);
      const float u0 = (x0 - 2) / kWidth, u1 = (x1 - 2) / kWidth;
      scene.vertex(x0, 0, IM_COL32_WHITE, u0, 0);
      scene.vertex(x1, 0, IM_COL32_WHITE, u1, 0);
      scene.vertex(x1, 1, IM_COL32_WHITE, u1, 1);
      scene.vertex(x0, 1, IM_COL32_WHITE, u0, 1);
      scene.indices({4 * part, 4 * part + 1, 4 * part + 2, 4 * part, 4 * part + 2, 4 * part + 3});
    }
    scene.command(texture);
    shown[one_by_one] = scene.draw(painter);
  }
  EXPECT_EQ(shown[0], shown[1]);
  // Red high, blue low, as the window takes them.
  EXPECT_EQ(shown[0][2 + 5], std::uint32_t{30} << 16 | std::uint32_t{225} << 8 | 185);
  EXPECT_EQ(shown[0][2 + kWidth - 1], std::uint32_t{234} << 16 | std::uint32_t{21} << 8 | (39 * 37 % 256));
}

// Shapes whose edges lie within a pixel of a band's edge: each pixel whose
// centre they cover, in whichever band it falls.
TEST(CpuPainter, ShapesAtABandsEdgeDrawTheirPixelsInEitherBand) {
  // 96 rows: four bands of 24.
  const float edges[][2] = {{23.4f, 24.6f}, {22.9f, 23.6f}, {24.4f, 25.0f}, {47.5f, 48.5f}, {71.0f, 72.0f}, {0, 0.6f}};
  const ImU32 black = IM_COL32(0, 0, 0, 255);
  for (const bool as_triangles : {false, true}) {
    SCOPED_TRACE(as_triangles ? "two triangles" : "rectangle");
    Scene scene(8, 96);
    for (std::size_t i = 0; i < std::size(edges); ++i) {
      rectangle(scene, static_cast<int>(4 * i), static_cast<float>(i), edges[i][0], static_cast<float>(i) + 1,
                edges[i][1], black, as_triangles);
    }
    scene.command();
    const std::vector<std::uint32_t> pixels = scene.draw(CpuPainter());
    for (int y = 0; y < 96; ++y) {
      for (int x = 0; x < 8; ++x) {
        const bool covered =
            static_cast<std::size_t>(x) < std::size(edges) && y + 0.5f >= edges[x][0] && y + 0.5f < edges[x][1];
        ASSERT_EQ(pixels[static_cast<std::size_t>(y) * 8 + x], covered ? 0u : kClear) << x << ", " << y;
      }
    }
  }
}

}  // namespace
}  // namespace vl::shell::detail
