// Draws the toolkit's draw lists with OpenGL: one shader program, one
// vertex array, the font atlas and the program's textures.
#pragma once

#include <cstdint>
#include <span>

#include "shell/context.hpp"
#include "shell/window.hpp"

struct ImDrawData;
struct ImFontAtlas;

namespace vl::shell::detail {

class GlRenderer {
 public:
  // False when the shaders do not compile (the context is unusable).
  bool start(Renderer renderer);
  void stop();
  void draw(ImDrawData* data, int framebuffer_width, int framebuffer_height);
  // Replaces the font texture with the atlas's (built by then).
  void upload_fonts(ImFontAtlas& atlas);
  TextureId create_texture(std::uint32_t width, std::uint32_t height, std::span<const std::uint8_t> rgba);
  void destroy_texture(TextureId texture);

 private:
  unsigned program_ = 0;
  unsigned vao_ = 0;
  unsigned vbo_ = 0;
  unsigned ebo_ = 0;
  unsigned font_ = 0;
  int projection_ = -1;
  int sampler_ = -1;
};

}  // namespace vl::shell::detail
