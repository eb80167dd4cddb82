// Draws the toolkit's draw lists on the CPU into 32-bit pixels (0x00RRGGBB,
// rows from the top), by OpenGL's rules: a pixel is drawn when its centre
// lies inside a triangle (ties to the top and left edges), colours and
// texture coordinates are interpolated across it, textures are sampled
// linearly and clamped at their edges, and each fragment is blended over
// the pixel by its alpha. Where the GL a display offers is itself software,
// this draws the same picture without loading a GL driver.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <unordered_map>
#include <vector>

#include "shell/context.hpp"
#include "shell/shell.hpp"

struct ImDrawData;
struct ImFontAtlas;

namespace vl::shell::detail {

// Where the painter draws: width × height pixels, each row `stride` pixels
// after the last.
struct PixelTarget {
  std::uint32_t* pixels = nullptr;
  int width = 0;
  int height = 0;
  std::size_t stride = 0;
};

class CpuPainter {
 public:
  // only: the pixels to draw (none: all); the rest keep what they held.
  // Bands of rows are drawn on several threads at once.
  void draw(ImDrawData* data, const PixelTarget& target, const std::optional<PixelBox>& only) const;
  // Copies the built atlas's glyphs as the font texture.
  void upload_fonts(ImFontAtlas& atlas);
  TextureId create_texture(std::uint32_t width, std::uint32_t height, std::span<const std::uint8_t> rgba);
  TextureId adopt_texture(std::uint32_t width, std::uint32_t height, std::vector<std::uint8_t>&& rgba);
  void destroy_texture(TextureId texture);

  // A texture's texels: four bytes each (RGBA), or one (coverage, drawn as
  // white) for the font atlas.
  struct Texture {
    int width = 0;
    int height = 0;
    int channels = 4;
    std::vector<std::uint8_t> texels;
  };
  // None for an id it did not make.
  const Texture* texture(TextureId id) const;

 private:
  // limit: within the target.
  void draw_part(ImDrawData* data, const PixelTarget& target, const PixelBox& limit) const;

  std::unordered_map<TextureId, Texture> textures_;
  TextureId next_ = 1;
  TextureId font_ = 0;
};

// The pixels of box (within the target) as RGBA with alpha 255.
WindowImage read_pixels(const PixelTarget& target, const PixelBox& box);

}  // namespace vl::shell::detail
