// The shaped glyphs' pictures, rendered by glyph id with the same
// rasteriser the toolkit bakes its characters with.
#include <algorithm>
#include <cmath>
#include <map>

#include "core/shaped_runs.hpp"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>
#pragma GCC diagnostic pop

namespace vl::desktop::theme {
namespace {

// Texels across the part; the height alone follows from the glyphs.
constexpr int kPartWidth = 1024;

// One glyph's rendering. Left at its defaults it stands for a glyph whose face would not open: no
// texels and, as scale is 0, no advance.
struct Picture {
  int width = 0;
  int height = 0;
  int left = 0;  // of the glyph's box from its pen position, pixels
  int top = 0;   // above the baseline is negative
  float scale = 0;
  std::vector<unsigned char> alpha;
};

}  // namespace

std::unique_ptr<ImFontAtlas> shaped_part(std::span<const ShapedGlyph> glyphs,
                                         const std::function<float(const ShapedGlyph&)>& pixels, int padding) {
  if (glyphs.empty()) return nullptr;
  // Each face is parsed once, keyed by the address of its bytes and its index; an empty value
  // remembers one that failed to open.
  std::map<std::pair<const std::uint8_t*, int>, std::optional<stbtt_fontinfo>> faces;
  std::vector<Picture> pictures;
  for (const ShapedGlyph& shaped : glyphs) {
    // Added before anything can skip the glyph, so that pictures[i] and places[i] stay those of
    // glyphs[i].
    Picture& picture = pictures.emplace_back();
    auto [face, added] = faces.try_emplace({shaped.face.data(), shaped.index});
    if (added) {
      const int offset = stbtt_GetFontOffsetForIndex(shaped.face.data(), shaped.index);
      stbtt_fontinfo info;
      if (offset >= 0 && stbtt_InitFont(&info, shaped.face.data(), offset)) face->second = info;
    }
    if (!face->second) continue;
    stbtt_fontinfo& info = *face->second;
    picture.scale = stbtt_ScaleForPixelHeight(&info, pixels(shaped));
    const int id = static_cast<int>(shaped.glyph.glyph_id);
    int x1 = 0;
    int y1 = 0;
    // Rows count downwards from the baseline: a top of -12 and a y1 of 3 make a picture 15 high.
    stbtt_GetGlyphBitmapBox(&info, id, picture.scale, picture.scale, &picture.left, &picture.top, &x1, &y1);
    picture.width = std::max(0, x1 - picture.left);
    picture.height = std::max(0, y1 - picture.top);
    picture.alpha.resize(static_cast<std::size_t>(picture.width) * picture.height);
    // A blank glyph, such as a space, has an empty box: nothing is rendered, but its scale still
    // gives it an advance.
    if (!picture.alpha.empty()) {
      stbtt_MakeGlyphBitmap(&info, picture.alpha.data(), picture.width, picture.height, picture.width, picture.scale,
                            picture.scale, id);
    }
  }
  // Shelves left to right, top to bottom, a padding apart.
  std::vector<std::array<int, 2>> places;
  int x = padding;
  int y = padding;
  int shelf = 0;
  for (const Picture& picture : pictures) {
    // With padding 1, a picture 30 wide at x 1000 would need 1031 texels, so it starts the next
    // shelf, below the tallest picture of this one.
    if (x + picture.width + padding > kPartWidth) {
      x = padding;
      y += shelf + padding;
      shelf = 0;
    }
    places.push_back({x, y});
    x += picture.width + padding;
    shelf = std::max(shelf, picture.height);
  }
  const int height = y + shelf + padding;
  auto part = std::make_unique<ImFontAtlas>();
  part->TexWidth = kPartWidth;
  part->TexHeight = height;
  // From the toolkit's allocator, since the atlas frees its pixels and fonts with it.
  part->TexPixelsAlpha8 = static_cast<unsigned char*>(IM_ALLOC(static_cast<std::size_t>(kPartWidth) * height));
  std::fill_n(part->TexPixelsAlpha8, static_cast<std::size_t>(kPartWidth) * height, 0);
  ImFont* font = IM_NEW(ImFont)();
  font->ContainerAtlas = part.get();
  // merge_glyphs shifts by the difference of the ascents: joining a font of ascent 15, a glyph
  // with Y0 at -12 lands at 3, on that font's baseline.
  font->Ascent = 0;
  part->Fonts.push_back(font);
  const float u = 1.0f / kPartWidth, v = 1.0f / static_cast<float>(height);
  for (std::size_t i = 0; i < glyphs.size(); ++i) {
    const Picture& picture = pictures[i];
    const auto [left, top] = places[i];
    for (int row = 0; row < picture.height; ++row) {
      std::copy_n(picture.alpha.data() + static_cast<std::size_t>(row) * picture.width, picture.width,
                  part->TexPixelsAlpha8 + static_cast<std::size_t>(top + row) * kPartWidth + left);
    }
    const fonts::RunGlyph& placed = glyphs[i].glyph;
    ImFontGlyph glyph{};
    // Has to agree with the character shape_asked_runs gave the glyph by its position in the list,
    // so glyphs must be that list from its start: the third is 0xF302.
    glyph.Codepoint = kFirstShaped + static_cast<unsigned>(i);
    glyph.Visible = picture.width > 0 && picture.height > 0;
    glyph.AdvanceX = static_cast<float>(placed.x_advance) * picture.scale;
    // HarfBuzz's offsets point up; the toolkit's rows go down.
    glyph.X0 = static_cast<float>(picture.left) + static_cast<float>(placed.x_offset) * picture.scale;
    glyph.Y0 = static_cast<float>(picture.top) - static_cast<float>(placed.y_offset) * picture.scale;
    glyph.X1 = glyph.X0 + static_cast<float>(picture.width);
    glyph.Y1 = glyph.Y0 + static_cast<float>(picture.height);
    // Shares of this part's own size; stack_atlases uses TexWidth and TexHeight to turn them into
    // shares of the whole.
    glyph.U0 = static_cast<float>(left) * u;
    glyph.V0 = static_cast<float>(top) * v;
    glyph.U1 = static_cast<float>(left + picture.width) * u;
    glyph.V1 = static_cast<float>(top + picture.height) * v;
    font->Glyphs.push_back(glyph);
  }
  return part;
}

}  // namespace vl::desktop::theme
