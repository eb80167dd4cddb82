#include "core/stacked_atlas.hpp"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace vl::desktop::theme {
namespace {

struct Place {
  int x = 0;
  int y = 0;
};

// Columns as wide as the widest part, about as many as make the picture
// square, each part into the lowest; a row and column of nothing after
// each part, as between glyphs, so that linear filtering at a part's edge
// reads no other part's texels.
std::vector<Place> lay_out(const std::vector<std::unique_ptr<ImFontAtlas>>& parts, int padding, int& width,
                           int& height) {
  int column = 0;
  double area = 0;
  for (const auto& part : parts) {
    column = std::max(column, part->TexWidth + padding);
    area += static_cast<double>(part->TexWidth + padding) * (part->TexHeight + padding);
  }
  const int columns = std::clamp(static_cast<int>(std::lround(std::sqrt(area) / column)), 1,
                                 std::max(1, static_cast<int>(parts.size())));
  std::vector<int> heights(static_cast<std::size_t>(columns), 0);
  std::vector<Place> places;
  for (const auto& part : parts) {
    const auto lowest = std::min_element(heights.begin(), heights.end());
    places.push_back({static_cast<int>(lowest - heights.begin()) * column, *lowest});
    *lowest += part->TexHeight + padding;
  }
  width = columns * column;
  height = *std::max_element(heights.begin(), heights.end());
  return places;
}

// A texture coordinate of a part placed `from` texels into the whole
// (texel centres, as the white pixel's and the lines', stay centres).
float moved(float coordinate, int part_size, int from, int whole_size) {
  return (coordinate * static_cast<float>(part_size) + static_cast<float>(from)) / static_cast<float>(whole_size);
}

// The later part's glyphs join the font for the characters it lacks, set
// on its baseline as the toolkit sets a merged face's.
void merge_glyphs(ImFont& into, const ImFont& from, std::vector<bool>& has) {
  // The tab is made by the lookup's build, again once the glyphs are all in.
  if (!into.Glyphs.empty() && into.Glyphs.back().Codepoint == '\t') into.Glyphs.pop_back();
  const float shift = into.Ascent - from.Ascent;
  for (ImFontGlyph glyph : from.Glyphs) {
    if (glyph.Codepoint == '\t' || has[glyph.Codepoint]) continue;
    has[glyph.Codepoint] = true;
    glyph.Y0 += shift;
    glyph.Y1 += shift;
    into.Glyphs.push_back(glyph);
  }
}

// The lookups over every glyph, with the characters the build chooses
// (fallback, ellipsis, dot) chosen again among them.
void rebuild_lookup(ImFont& font) {
  const ImFont fresh;
  font.FallbackChar = fresh.FallbackChar;
  font.EllipsisChar = fresh.EllipsisChar;
  font.DotChar = fresh.DotChar;
  font.BuildLookupTable();
}

}  // namespace

void stack_atlases(ImFontAtlas& atlas, std::vector<std::unique_ptr<ImFontAtlas>>& parts,
                   std::span<const std::size_t> fonts) {
  int width = 0;
  int height = 0;
  const std::vector<Place> places = lay_out(parts, atlas.TexGlyphPadding, width, height);
  auto* pixels = static_cast<unsigned char*>(IM_ALLOC(static_cast<std::size_t>(width) * height));
  std::fill_n(pixels, static_cast<std::size_t>(width) * height, 0);
  std::size_t inputs = 0;
  for (const auto& part : parts) inputs += static_cast<std::size_t>(part->ConfigData.Size);
  // Fonts point at their inputs: the list is not to move once they do.
  atlas.ConfigData.reserve(static_cast<int>(inputs));
  ImFont* into = nullptr;
  std::vector<bool> has;
  std::vector<ImFont*> merged;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    ImFontAtlas& part = *parts[i];
    const Place place = places[i];
    for (int row = 0; row < part.TexHeight; ++row) {
      std::copy_n(part.TexPixelsAlpha8 + static_cast<std::size_t>(row) * part.TexWidth, part.TexWidth,
                  pixels + static_cast<std::size_t>(place.y + row) * width + place.x);
    }
    const auto u = [&](float value) { return moved(value, part.TexWidth, place.x, width); };
    const auto v = [&](float value) { return moved(value, part.TexHeight, place.y, height); };
    if (i == 0) {
      atlas.TexUvWhitePixel = {u(part.TexUvWhitePixel.x), v(part.TexUvWhitePixel.y)};
      for (int n = 0; n <= IM_DRAWLIST_TEX_LINES_WIDTH_MAX; ++n) {
        const ImVec4& line = part.TexUvLines[n];
        atlas.TexUvLines[n] = {u(line.x), v(line.y), u(line.z), v(line.w)};
      }
    }
    ImFont& font = *part.Fonts[0];
    for (ImFontGlyph& glyph : font.Glyphs) {
      glyph.U0 = u(glyph.U0);
      glyph.U1 = u(glyph.U1);
      glyph.V0 = v(glyph.V0);
      glyph.V1 = v(glyph.V1);
    }
    const int first_input = atlas.ConfigData.Size;
    for (const ImFontConfig& input : part.ConfigData) atlas.ConfigData.push_back(input);
    if (i > 0 && fonts[i] == fonts[i - 1]) {
      for (int n = first_input; n < atlas.ConfigData.Size; ++n) {
        atlas.ConfigData[n].MergeMode = true;
        atlas.ConfigData[n].DstFont = into;
      }
      into->ConfigDataCount += part.ConfigData.Size;
      merge_glyphs(*into, font, has);
      if (merged.empty() || merged.back() != into) merged.push_back(into);
      // The part keeps its font, gone with it.
    } else {
      into = &font;
      has.assign(IM_UNICODE_CODEPOINT_MAX + 1, false);
      for (const ImFontGlyph& glyph : font.Glyphs) has[glyph.Codepoint] = true;
      font.ContainerAtlas = &atlas;
      font.ConfigData = &atlas.ConfigData[first_input + static_cast<int>(font.ConfigData - part.ConfigData.Data)];
      atlas.Fonts.push_back(&font);
      // The atlas owns the font now.
      part.Fonts.clear();
    }
    // And the inputs' bytes.
    part.ConfigData.clear();
  }
  for (ImFont* font : merged) rebuild_lookup(*font);
  atlas.TexPixelsAlpha8 = pixels;
  atlas.TexWidth = width;
  atlas.TexHeight = height;
  atlas.TexUvScale = ImVec2(1.0f / static_cast<float>(width), 1.0f / static_cast<float>(height));
  atlas.TexReady = true;
}

}  // namespace vl::desktop::theme
