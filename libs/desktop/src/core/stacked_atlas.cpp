#include "core/stacked_atlas.hpp"

#include <imgui.h>

#include <algorithm>
#include <cstddef>

namespace vl::desktop::theme {
namespace {

// A texture coordinate of a part placed `from` texels into the whole
// (texel centres, as the white pixel's and the lines', stay centres).
float moved(float coordinate, int part_size, int from, int whole_size) {
  return (coordinate * static_cast<float>(part_size) + static_cast<float>(from)) / static_cast<float>(whole_size);
}

}  // namespace

// A row of nothing between parts, as between glyphs, so that linear
// filtering at a part's edge reads no other part's texels.
void stack_atlases(ImFontAtlas& atlas, std::vector<std::unique_ptr<ImFontAtlas>>& parts) {
  int width = 0;
  int height = 0;
  std::vector<int> tops;
  for (const auto& part : parts) {
    tops.push_back(height);
    width = std::max(width, part->TexWidth);
    height += part->TexHeight + atlas.TexGlyphPadding;
  }
  auto* pixels = static_cast<unsigned char*>(IM_ALLOC(static_cast<std::size_t>(width) * height));
  std::fill_n(pixels, static_cast<std::size_t>(width) * height, 0);
  std::size_t inputs = 0;
  for (const auto& part : parts) inputs += static_cast<std::size_t>(part->ConfigData.Size);
  // Fonts point at their inputs: the list is not to move once they do.
  atlas.ConfigData.reserve(static_cast<int>(inputs));
  for (std::size_t i = 0; i < parts.size(); ++i) {
    ImFontAtlas& part = *parts[i];
    const int top = tops[i];
    for (int row = 0; row < part.TexHeight; ++row) {
      std::copy_n(part.TexPixelsAlpha8 + static_cast<std::size_t>(row) * part.TexWidth, part.TexWidth,
                  pixels + static_cast<std::size_t>(top + row) * width);
    }
    const auto u = [&](float value) { return moved(value, part.TexWidth, 0, width); };
    const auto v = [&](float value) { return moved(value, part.TexHeight, top, height); };
    if (i == 0) {
      atlas.TexUvWhitePixel = {u(part.TexUvWhitePixel.x), v(part.TexUvWhitePixel.y)};
      for (int n = 0; n <= IM_DRAWLIST_TEX_LINES_WIDTH_MAX; ++n) {
        const ImVec4& line = part.TexUvLines[n];
        atlas.TexUvLines[n] = {u(line.x), v(line.y), u(line.z), v(line.w)};
      }
    }
    const int first_input = atlas.ConfigData.Size;
    for (const ImFontConfig& input : part.ConfigData) atlas.ConfigData.push_back(input);
    for (ImFont* font : part.Fonts) {
      for (ImFontGlyph& glyph : font->Glyphs) {
        glyph.U0 = u(glyph.U0);
        glyph.U1 = u(glyph.U1);
        glyph.V0 = v(glyph.V0);
        glyph.V1 = v(glyph.V1);
      }
      font->ContainerAtlas = &atlas;
      font->ConfigData = &atlas.ConfigData[first_input + static_cast<int>(font->ConfigData - part.ConfigData.Data)];
      atlas.Fonts.push_back(font);
    }
    // The atlas owns the fonts and the inputs' bytes now.
    part.Fonts.clear();
    part.ConfigData.clear();
  }
  atlas.TexPixelsAlpha8 = pixels;
  atlas.TexWidth = width;
  atlas.TexHeight = height;
  atlas.TexUvScale = ImVec2(1.0f / static_cast<float>(width), 1.0f / static_cast<float>(height));
  atlas.TexReady = true;
}

}  // namespace vl::desktop::theme
