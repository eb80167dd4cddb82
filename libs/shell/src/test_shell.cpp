/*
 * Runs a shell without a window: the clock is a plain member, frames run when a caller pumps them,
 * and font and texture uploads keep the sizes but drop the pixels. Window reads are computed from
 * pixel positions, not from what was drawn. Callers push a batch of events, pump, then look at the
 * recorded state.
 */
#include "shell/test_shell.hpp"

#include <imgui.h>

#include <cmath>

namespace vl::shell {

// The lambda reads clock_ at each call, so a later change to it reaches the shell.
TestShell::TestShell(Size size, float pixels_per_point, ImFontAtlas* fonts)
    : Shell([this] { return clock_; }, nullptr, fonts), size_(size), pixels_per_point_(pixels_per_point) {}

TestShell::~TestShell() = default;

void TestShell::send(const Batch& events) {
  for (const Event& event : events) push_event(event);
}

bool TestShell::pump(Application& app) {
  if (closed_ || !frame_due()) return false;
  run_frame(app);
  return true;
}

// The limit is tested before pump, so with max_frames 3 a fourth frame is never run. A result
// equal to max_frames does not prove that the shell is idle.
int TestShell::pump_until_idle(Application& app, int max_frames) {
  int frames = 0;
  while (frames < max_frames && pump(app)) ++frames;
  return frames;
}

base::Status<std::string> TestShell::copy_image(std::uint32_t width, std::uint32_t height,
                                                std::span<const std::uint8_t> rgba) {
  if (clipboard_refusal_) return base::err(*clipboard_refusal_);
  // The widening keeps 65536 x 65536 x 4 from wrapping to 0 on a 64-bit build. A rejected image
  // leaves the last accepted one in place.
  if (width == 0 || height == 0 || rgba.size() != std::size_t{width} * height * 4) {
    return base::err(std::string("the image does not match its size"));
  }
  clipboard_image_ = WindowImage{0, width, height, {rgba.begin(), rgba.end()}};
  return base::ok_status<std::string>();
}

void TestShell::upload_fonts(ImFontAtlas& atlas) {
  unsigned char* pixels = nullptr;
  int width = 0;
  int height = 0;
  atlas.GetTexDataAsAlpha8(&pixels, &width, &height);
  atlas.SetTexID(reinterpret_cast<ImTextureID>(std::intptr_t{1}));
  font_atlas_ = {static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height)};
  ++font_uploads_;
  must_draw();
}

TextureId TestShell::create_texture(std::uint32_t width, std::uint32_t height, std::span<const std::uint8_t> rgba) {
  if (rgba.size() != std::size_t{width} * height * 4) return 0;
  const TextureId id = ++next_texture_;
  textures_[id] = {width, height};
  texture_changed(id);
  return id;
}

WindowImage TestShell::read_window(const std::optional<PixelBox>& part) {
  WindowImage image;
  const PixelBox box = within_window(part, static_cast<int>(std::lround(size_.width * pixels_per_point_)),
                                     static_cast<int>(std::lround(size_.height * pixels_per_point_)));
  image.left = static_cast<std::uint32_t>(box.x0);
  image.top = static_cast<std::uint32_t>(box.y0);
  image.width = static_cast<std::uint32_t>(box.x1 - box.x0);
  image.height = static_cast<std::uint32_t>(box.y1 - box.y0);
  image.rgba.resize(std::size_t{image.width} * image.height * 4);
  for (std::uint32_t y = 0; y < image.height; ++y) {
    for (std::uint32_t x = 0; x < image.width; ++x) {
      // Offset by the box's corner, so a part holds the same bytes as that region of the whole
      // window. A colour of 0x1234 gives red 0x34 and green 0x12.
      const std::uint32_t colour = pattern(image.left + x, image.top + y);
      std::uint8_t* p = &image.rgba[(std::size_t{y} * image.width + x) * 4];
      p[0] = colour & 0xFF;
      p[1] = (colour >> 8) & 0xFF;
      p[2] = 0;
      p[3] = 255;
    }
  }
  return image;
}

}  // namespace vl::shell
