// A built font atlas's picture, the texels a glyph is drawn from, and its
// fonts' metrics compared.
#pragma once

#include <gtest/gtest.h>
#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace vl::desktop::test {

// One byte a texel of a built atlas.
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<unsigned char> texels;
  bool operator==(const Picture&) const = default;
  unsigned char at(float u, float v) const {
    const int x = std::clamp(static_cast<int>(std::floor(u * static_cast<float>(width))), 0, width - 1);
    const int y = std::clamp(static_cast<int>(std::floor(v * static_cast<float>(height))), 0, height - 1);
    return texels[static_cast<std::size_t>(y) * width + x];
  }
};

inline Picture picture_of(ImFontAtlas& atlas) {
  unsigned char* pixels = nullptr;
  Picture picture;
  atlas.GetTexDataAsAlpha8(&pixels, &picture.width, &picture.height);
  picture.texels.assign(pixels, pixels + static_cast<std::size_t>(picture.width) * picture.height);
  return picture;
}

// The texels under a glyph, a row at a time.
inline std::vector<unsigned char> under(const Picture& picture, const ImFontGlyph& glyph) {
  std::vector<unsigned char> texels;
  const int x0 = static_cast<int>(std::lround(glyph.U0 * static_cast<float>(picture.width)));
  const int x1 = static_cast<int>(std::lround(glyph.U1 * static_cast<float>(picture.width)));
  const int y0 = static_cast<int>(std::lround(glyph.V0 * static_cast<float>(picture.height)));
  const int y1 = static_cast<int>(std::lround(glyph.V1 * static_cast<float>(picture.height)));
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) texels.push_back(picture.texels[static_cast<std::size_t>(y) * picture.width + x]);
  }
  return texels;
}

// A font of one atlas has another's size and metrics, and lives in its own
// atlas.
inline void expect_same_metrics(const ImFont& got, const ImFont& want, const ImFontAtlas& atlas) {
  EXPECT_EQ(got.ContainerAtlas, &atlas);
  EXPECT_EQ(got.FontSize, want.FontSize);
  EXPECT_EQ(got.Ascent, want.Ascent);
  EXPECT_EQ(got.Descent, want.Descent);
  EXPECT_EQ(got.FallbackChar, want.FallbackChar);
  EXPECT_EQ(got.EllipsisChar, want.EllipsisChar);
  EXPECT_EQ(got.DotChar, want.DotChar);
  EXPECT_EQ(got.FallbackAdvanceX, want.FallbackAdvanceX);
}

}  // namespace vl::desktop::test
