#include "core/stacked_atlas.hpp"

#include <gtest/gtest.h>
#include <imgui.h>

#include <cmath>
#include <memory>
#include <vector>

#include "support/atlas_texels.hpp"

namespace vl::desktop::theme {
namespace {

using test::Picture;
using test::picture_of;
using test::under;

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
  const std::size_t fonts_of_parts[] = {0, 1, 2};
  stack_atlases(atlas, parts, fonts_of_parts);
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
