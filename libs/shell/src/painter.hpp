// What draws the window's frames: the toolkit's draw lists into the
// window's pixels, the textures they show, and the pixels read back for
// screenshots. Vulkan or OpenGL on a device, or the program itself on the
// CPU.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "cpu_painter.hpp"
#include "shell/context.hpp"
#include "shell/shell.hpp"

struct ImDrawData;
struct ImFontAtlas;

namespace vl::shell::detail {

// An image for the pixels of box: its place and size, its pixels zero;
// empty when the box is.
inline WindowImage image_for(const PixelBox& box) {
  WindowImage image;
  if (box.x1 <= box.x0 || box.y1 <= box.y0) return image;
  image.left = static_cast<std::uint32_t>(box.x0);
  image.top = static_cast<std::uint32_t>(box.y0);
  image.width = static_cast<std::uint32_t>(box.x1 - box.x0);
  image.height = static_cast<std::uint32_t>(box.y1 - box.y0);
  image.rgba.resize(std::size_t{image.width} * image.height * 4);
  return image;
}

class Painter {
 public:
  virtual ~Painter() = default;
  // only: the pixels to draw (none: all); the rest keep what they held.
  virtual void draw(ImDrawData* data, int width, int height, const std::optional<PixelBox>& only) = 0;
  // box (within the window) of the pixels just drawn, before they are
  // shown, as RGBA with alpha 255 and rows from the top.
  virtual WindowImage read(const PixelBox& box) = 0;
  virtual void present() = 0;
  // Whether what draw drew stays until the next draw, also once shown.
  virtual bool keeps_pixels() const { return false; }
  // Replaces the font texture with the built atlas's.
  virtual void upload_fonts(ImFontAtlas& atlas) = 0;
  virtual TextureId create_texture(std::uint32_t width, std::uint32_t height, std::span<const std::uint8_t> rgba) = 0;
  virtual TextureId adopt_texture(std::uint32_t width, std::uint32_t height, std::vector<std::uint8_t>&& rgba) {
    return create_texture(width, height, rgba);
  }
  virtual void destroy_texture(TextureId texture) = 0;
  // The font texture made from texels (one byte each, coverage drawn as
  // white, or four, RGBA), as upload_fonts makes it from the atlas; its id,
  // 0 where this painter takes the atlas only.
  virtual TextureId upload_font_texels(int, int, int, const std::uint8_t*) { return 0; }
  // A texture's texels, where this painter keeps them in memory.
  virtual const CpuPainter::Texture* texels(TextureId) const { return nullptr; }
  // A painter made on another thread draws on the calling one from now on;
  // false when it cannot.
  virtual bool resume_here() { return true; }
  // The next frame must draw all of the window (the painter changes).
  virtual bool wants_full_draw() { return false; }
  // What draws, for the log ("OpenGL 4.5 (llvmpipe …)").
  virtual std::string name() const = 0;
  // Whether the pixels are drawn by the processor rather than a graphics
  // device (the program itself, Mesa's llvmpipe or lavapipe).
  virtual bool software() const = 0;
};

}  // namespace vl::shell::detail
