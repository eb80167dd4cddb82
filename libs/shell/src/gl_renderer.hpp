// Draws the toolkit's draw lists with OpenGL: one shader program, one
// vertex array, the font atlas and the program's textures.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "gl_surface.hpp"
#include "painter.hpp"
#include "shell/window.hpp"

namespace vl::shell::detail {

class GlRenderer final : public Painter {
 public:
  GlRenderer() = default;
  GlRenderer(const GlRenderer&) = delete;
  GlRenderer& operator=(const GlRenderer&) = delete;
  // Makes the context current on the calling thread to let go of what it
  // holds.
  ~GlRenderer() override;
  // False when the shaders do not compile (the context, current on the
  // calling thread, is unusable).
  bool start(Renderer renderer, std::unique_ptr<GlSurface> surface);
  // Draws a frame nobody sees into the back buffer with the shaders as
  // every frame uses them: a software driver compiles what it draws with
  // at its first use, which then happens here.
  void warm_up();

  void draw(ImDrawData* data, int framebuffer_width, int framebuffer_height,
            const std::optional<PixelBox>& only) override;
  WindowImage read(const PixelBox& box) override;
  void present() override;
  void upload_fonts(ImFontAtlas& atlas) override;
  TextureId upload_font_texels(int width, int height, int channels, const std::uint8_t* texels) override;
  bool resume_here() override { return surface_->make_current(); }
  void release_here() { surface_->release(); }
  TextureId create_texture(std::uint32_t width, std::uint32_t height, std::span<const std::uint8_t> rgba) override;
  void destroy_texture(TextureId texture) override;
  std::string name() const override;
  bool software() const override;

 private:
  struct Size {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    bool operator==(const Size&) const = default;
  };
  struct Spare {
    unsigned id = 0;
    Size size;
  };
  // Pages of one zoom come and go at one size: a destroyed texture is
  // kept a while to take the next image of its size without a new
  // allocation of the driver's.
  static constexpr std::size_t kSpareLimit = 2;
  std::unique_ptr<GlSurface> surface_;
  int framebuffer_height_ = 0;
  std::map<unsigned, Size> sizes_;
  std::vector<Spare> spares_;
  unsigned program_ = 0;
  unsigned vao_ = 0;
  unsigned vbo_ = 0;
  unsigned ebo_ = 0;
  unsigned font_ = 0;
  // The compatible context may lack texture swizzles.
  Renderer renderer_ = Renderer::Modern;
  int projection_ = -1;
  int sampler_ = -1;
};

}  // namespace vl::shell::detail
