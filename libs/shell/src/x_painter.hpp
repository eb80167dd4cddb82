// The window drawn by the program itself on the CPU, into an image the X
// server shares with it (MIT-SHM) when the display is on this machine, or
// sends with each picture otherwise, in the window's own pixel format.
// Where GL on the display would draw in software anyway, this takes no GL
// driver (LLVM among it) into the process and has no shaders to compile.
#pragma once

#include <memory>
#include <optional>

#include "cpu_painter.hpp"
#include "painter.hpp"

struct _XDisplay;

namespace vl::shell::detail {

// Whether the display renders OpenGL on a device (DRI2, DRI3 or NVIDIA's
// GLX): without them, Mesa draws GL in software.
bool display_renders_directly(_XDisplay* display);

class XPainter final : public Painter {
 public:
  XPainter();
  ~XPainter() override;
  XPainter(const XPainter&) = delete;
  XPainter& operator=(const XPainter&) = delete;

  // False when the window's pixels are not 24-bit colour in 32-bit words
  // with red, green and blue in the usual order, or no image of the
  // window's size can be made.
  bool start(_XDisplay* display, unsigned long window);

  void draw(ImDrawData* data, int width, int height, const std::optional<PixelBox>& only) override;
  WindowImage read(const PixelBox& box) override;
  // Shows the picture and returns once the server has read it, as the
  // next frame draws into the same memory.
  void present() override;
  // The picture is the program's own memory, which the server only reads.
  bool keeps_pixels() const override { return true; }
  void upload_fonts(ImFontAtlas& atlas) override { painter_.upload_fonts(atlas); }
  TextureId create_texture(std::uint32_t width, std::uint32_t height, std::span<const std::uint8_t> rgba) override {
    return painter_.create_texture(width, height, rgba);
  }
  TextureId adopt_texture(std::uint32_t width, std::uint32_t height, std::vector<std::uint8_t>&& rgba) override {
    return painter_.adopt_texture(width, height, std::move(rgba));
  }
  void destroy_texture(TextureId texture) override { painter_.destroy_texture(texture); }
  const CpuPainter::Texture* texels(TextureId texture) const override { return painter_.texture(texture); }
  std::string name() const override;
  bool software() const override { return true; }

 private:
  // Xlib's types stay in the source: its macros clash with ours.
  struct State;
  std::unique_ptr<State> state_;
  CpuPainter painter_;
  // The pixels drawn into last (none before the first frame).
  std::optional<PixelTarget> target_;
};

}  // namespace vl::shell::detail
