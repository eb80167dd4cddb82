// Draws the toolkit's draw lists with Vulkan: into a picture of the
// window's size kept on the device, which is copied to the window's
// swapchain to be shown and to the program's memory for screenshots.
// Every step waits for the device, as the other painters do.
#pragma once

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "adapter_choice.hpp"
#include "base/result.hpp"
#include "display_gpus.hpp"
#include "painter.hpp"

struct GLFWwindow;

namespace vl::shell::detail {

// What the device is chosen by: the displays' devices, and whether a
// software device may draw (not where OpenGL has a graphics device).
struct VulkanChoice {
  std::vector<DisplayGpu> displays;
  bool software_allowed = true;
};

class VulkanPainter final : public Painter {
 public:
  VulkanPainter();
  ~VulkanPainter() override;
  VulkanPainter(const VulkanPainter&) = delete;
  VulkanPainter& operator=(const VulkanPainter&) = delete;

  // Why Vulkan cannot draw the window (no driver, no device that can
  // present to it, a step of setting up that failed).
  base::Status<std::string> start(GLFWwindow* window, const VulkanChoice& choice);

  void draw(ImDrawData* data, int width, int height, const std::optional<PixelBox>& only) override;
  WindowImage read(const PixelBox& box) override;
  void present() override;
  // The picture is the painter's own, which showing only copies.
  bool keeps_pixels() const override { return true; }
  void upload_fonts(ImFontAtlas& atlas) override;
  TextureId create_texture(std::uint32_t width, std::uint32_t height, std::span<const std::uint8_t> rgba) override;
  void destroy_texture(TextureId texture) override;
  // "vulkan; adapter: {name} (Vulkan, {type}); maxImageDimension2D: {size}"
  std::string name() const override;
  bool software() const override;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace vl::shell::detail
