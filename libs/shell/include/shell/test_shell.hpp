// shell::TestShell: the frame loop without a display or a renderer, on a
// clock the test moves. Frames run only when pump() is called and one is
// due, exactly as the window shell would draw them; screenshots are
// pictures of a known pattern the size of the window.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "shell/shell.hpp"

namespace vl::shell {

class TestShell : public Shell {
 public:
  // fonts: an atlas made ahead to start the toolkit context with (owned).
  explicit TestShell(Size size = {1440, 920}, float pixels_per_point = 1, ImFontAtlas* fonts = nullptr);
  ~TestShell() override;

  // Moves the clock on.
  void advance(double seconds) { clock_ += seconds; }
  // Events as if the window system had sent them.
  void send(const Batch& events);
  // Runs one frame when one is due; whether it ran.
  bool pump(Application& app);
  // Frames until none is due (at most max_frames); how many ran.
  int pump_until_idle(Application& app, int max_frames = 1000);

  Size window_size() const override { return size_; }
  float pixels_per_point() const override { return pixels_per_point_; }
  void set_title(const std::string& title) override { title_ = title; }
  std::string renderer_name() const override { return "none (test shell)"; }
  void set_inner_size(Size size) override { size_ = size; }
  void focus_window() override { ++focus_requests_; }
  void set_full_screen(bool on) override { full_screen_ = on; }
  void close() override { closed_ = true; }
  TextureId create_texture(std::uint32_t width, std::uint32_t height, std::span<const std::uint8_t> rgba) override;
  void destroy_texture(TextureId texture) override {
    textures_.erase(texture);
    texture_changed(texture);
  }

  // Keeps the image as the clipboard's, or refuses it with the reason set.
  base::Status<std::string> copy_image(std::uint32_t width, std::uint32_t height,
                                       std::span<const std::uint8_t> rgba) override;
  void refuse_images(std::optional<std::string> reason) { clipboard_refusal_ = std::move(reason); }
  // The last image taken (tag 0).
  const std::optional<WindowImage>& clipboard_image() const { return clipboard_image_; }

  const std::string& title() const { return title_; }
  bool closed() const { return closed_; }
  int focus_requests() const { return focus_requests_; }
  bool full_screen() const { return full_screen_; }
  std::size_t texture_count() const { return textures_.size(); }
  // Font atlases uploaded so far, and the last one's size in pixels.
  int font_uploads() const { return font_uploads_; }
  std::pair<std::uint32_t, std::uint32_t> font_atlas_size() const { return font_atlas_; }
  // The shapes the pointer was given, in order (ImGuiMouseCursor values).
  const std::vector<int>& pointer_shapes() const { return pointer_shapes_; }
  // The colour the fake screenshot has at a physical pixel.
  static std::uint32_t pattern(std::uint32_t x, std::uint32_t y) { return (x & 0xFF) | ((y & 0xFF) << 8); }

 protected:
  void upload_fonts(ImFontAtlas& atlas) override;
  void render(ImDrawData*, const std::optional<PixelBox>&) override {}
  WindowImage read_window(const std::optional<PixelBox>& part) override;
  void present() override {}
  void show_pointer(int shape) override { pointer_shapes_.push_back(shape); }

 private:
  double clock_ = 1000;
  Size size_;
  float pixels_per_point_ = 1;
  std::string title_;
  bool closed_ = false;
  int focus_requests_ = 0;
  bool full_screen_ = false;
  TextureId next_texture_ = 1;
  int font_uploads_ = 0;
  std::pair<std::uint32_t, std::uint32_t> font_atlas_{};
  std::map<TextureId, std::pair<std::uint32_t, std::uint32_t>> textures_;
  std::optional<std::string> clipboard_refusal_;
  std::optional<WindowImage> clipboard_image_;
  std::vector<int> pointer_shapes_;
};

}  // namespace vl::shell
