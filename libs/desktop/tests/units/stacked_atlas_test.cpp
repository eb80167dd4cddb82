#include "core/stacked_atlas.hpp"

#include <gtest/gtest.h>
#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace vl::desktop::theme {
namespace {

// One byte a texel of a built atlas.
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<unsigned char> texels;
  unsigned char at(float u, float v) const {
    const int x = std::clamp(static_cast<int>(std::floor(u * static_cast<float>(width))), 0, width - 1);
    const int y = std::clamp(static_cast<int>(std::floor(v * static_cast<float>(height))), 0, height - 1);
    return texels[static_cast<std::size_t>(y) * width + x];
  }
};

Picture picture_of(ImFontAtlas& atlas) {
  unsigned char* pixels = nullptr;
  Picture picture;
  atlas.GetTexDataAsAlpha8(&pixels, &picture.width, &picture.height);
  picture.texels.assign(pixels, pixels + static_cast<std::size_t>(picture.width) * picture.height);
  return picture;
}

// The texels under a glyph, a row at a time.
std::vector<unsigned char> under(const Picture& picture, const ImFontGlyph& glyph) {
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

TEST(StackedAtlas, EveryGlyphLineAndWhitePixelShowsTheTexelsItHadInItsPart) {
  // The built-in face at three sizes, the last sampled twice across.
  std::vector<std::unique_ptr<ImFontAtlas>> parts;
  for (const float size : {13.0f, 18.0f, 26.0f}) {
    auto& part = parts.emplace_back(std::make_unique<ImFontAtlas>());
    ImFontConfig config;
    config.SizePixels = size;
    config.OversampleH = size > 20 ? 2 : 1;
    part->AddFontDefault(&config);
    ASSERT_TRUE(part->Build());
  }
  std::vector<Picture> pictures;
  std::vector<std::vector<ImFontGlyph>> glyphs;
  std::vector<ImFont*> fonts;
  for (auto& part : parts) {
    pictures.push_back(picture_of(*part));
    glyphs.emplace_back(part->Fonts[0]->Glyphs.begin(), part->Fonts[0]->Glyphs.end());
    fonts.push_back(part->Fonts[0]);
  }
  const ImVec4 first_line = parts[0]->TexUvLines[1];

  ImFontAtlas atlas;
  stack_atlases(atlas, parts);
  ASSERT_TRUE(atlas.IsBuilt());
  const Picture whole = picture_of(atlas);
  ASSERT_EQ(atlas.Fonts.Size, 3);
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    ImFont& font = *atlas.Fonts[i];
    EXPECT_EQ(&font, fonts[static_cast<std::size_t>(i)]);
    EXPECT_EQ(font.ContainerAtlas, &atlas);
    EXPECT_EQ(font.ConfigData, &atlas.ConfigData[i]);
    EXPECT_TRUE(parts[static_cast<std::size_t>(i)]->Fonts.empty());
    ASSERT_EQ(font.Glyphs.Size, static_cast<int>(glyphs[static_cast<std::size_t>(i)].size()));
    for (int g = 0; g < font.Glyphs.Size; ++g) {
      const ImFontGlyph& before = glyphs[static_cast<std::size_t>(i)][static_cast<std::size_t>(g)];
      ASSERT_EQ(font.Glyphs[g].Codepoint, before.Codepoint);
      ASSERT_EQ(under(whole, font.Glyphs[g]), under(pictures[static_cast<std::size_t>(i)], before))
          << "glyph " << before.Codepoint;
    }
  }
  // Solid fills sample the white pixel; the first part's lines keep their
  // row, at a texel's centre.
  EXPECT_EQ(whole.at(atlas.TexUvWhitePixel.x, atlas.TexUvWhitePixel.y), 0xFF);
  for (const float centre : {atlas.TexUvWhitePixel.x * static_cast<float>(whole.width),
                             atlas.TexUvWhitePixel.y * static_cast<float>(whole.height)}) {
    EXPECT_FLOAT_EQ(centre - std::floor(centre), 0.5f);
  }
  const ImVec4& line = atlas.TexUvLines[1];
  const float row = line.y * static_cast<float>(whole.height);
  EXPECT_FLOAT_EQ(row - std::floor(row), 0.5f);
  for (float t = 0.1f; t < 1; t += 0.2f) {
    EXPECT_EQ(whole.at(line.x + (line.z - line.x) * t, line.y),
              pictures[0].at(first_line.x + (first_line.z - first_line.x) * t, first_line.y));
  }
}

}  // namespace
}  // namespace vl::desktop::theme
