// What the Vulkan painter's parts share: the device, its swapchain and
// picture, the pipeline, the buffers and textures, and the helpers that
// make and free them. Device and swapchain are made in vulkan_device.cpp,
// the pipeline and its shaders in vulkan_pipeline.cpp, and the frames drawn
// in vulkan_painter.cpp.
#pragma once

#include <vulkan/vulkan.h>
// After Vulkan's header, so that GLFW declares its surface call.
#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "base/result.hpp"
#include "vulkan_painter.hpp"

namespace vl::shell::detail {

// The picture's pixels as the program's screenshots and textures hold them.
inline constexpr VkFormat kPictureFormat = VK_FORMAT_R8G8B8A8_UNORM;
// Plenty for the pages, thumbnails and icons one window shows at once.
inline constexpr std::uint32_t kMaxTextures = 4096;

// A Vulkan description of its kind, every other member zero.
template <class Info>
Info described(VkStructureType type) {
  Info info{};
  info.sType = type;
  return info;
}

// "Vulkan: {step} failed (error {result})"
std::string vk_failure(const char* step, VkResult result);

AdapterType type_of(VkPhysicalDeviceType type);

struct Buffer {
  VkBuffer buffer = VK_NULL_HANDLE;
  VkDeviceMemory memory = VK_NULL_HANDLE;
  VkDeviceSize size = 0;
  void* mapped = nullptr;
};

struct Image {
  VkImage image = VK_NULL_HANDLE;
  VkDeviceMemory memory = VK_NULL_HANDLE;
  VkImageView view = VK_NULL_HANDLE;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

struct Texture {
  Image image;
  VkDescriptorSet set = VK_NULL_HANDLE;
};

// A layout change of the whole image between two uses of it.
void barrier(VkCommandBuffer commands, VkImage image, VkImageLayout from, VkImageLayout to, VkAccessFlags src_access,
             VkAccessFlags dst_access, VkPipelineStageFlags src_stage, VkPipelineStageFlags dst_stage);

struct VulkanPainter::State {
  GLFWwindow* window = nullptr;
  VkInstance instance = VK_NULL_HANDLE;
  VkSurfaceKHR surface = VK_NULL_HANDLE;
  VkPhysicalDevice physical = VK_NULL_HANDLE;
  VkPhysicalDeviceMemoryProperties memory_types{};
  VkDevice device = VK_NULL_HANDLE;
  std::uint32_t queue_family = 0;
  VkQueue queue = VK_NULL_HANDLE;
  Adapter adapter;
  DeviceRequest request;

  VkCommandPool command_pool = VK_NULL_HANDLE;
  VkCommandBuffer commands = VK_NULL_HANDLE;
  VkFence done = VK_NULL_HANDLE;
  VkSemaphore acquired = VK_NULL_HANDLE;
  VkSemaphore copied = VK_NULL_HANDLE;

  VkRenderPass render_pass = VK_NULL_HANDLE;
  VkDescriptorSetLayout set_layout = VK_NULL_HANDLE;
  VkPipelineLayout pipeline_layout = VK_NULL_HANDLE;
  VkPipeline pipeline = VK_NULL_HANDLE;
  VkSampler sampler = VK_NULL_HANDLE;
  VkDescriptorPool descriptor_pool = VK_NULL_HANDLE;

  VkSwapchainKHR swapchain = VK_NULL_HANDLE;
  VkFormat swap_format = VK_FORMAT_UNDEFINED;
  VkExtent2D swap_extent{};
  std::vector<VkImage> swap_images;
  bool swapchain_stale = false;

  // The picture the frames draw into, of the window's size.
  Image picture;
  VkFramebuffer framebuffer = VK_NULL_HANDLE;

  Buffer vertices;
  Buffer indices;
  Buffer readback;

  std::map<TextureId, Texture> textures;
  TextureId next_texture = 1;
  TextureId font = 0;

  ~State() { release(); }

  void release();

  std::optional<std::uint32_t> memory_type(std::uint32_t allowed, VkMemoryPropertyFlags wanted) const;

  bool allocate(const VkMemoryRequirements& needs, VkMemoryPropertyFlags wanted, VkDeviceMemory& memory);

  // A buffer the program writes or reads through its mapping.
  bool make_buffer(Buffer& buffer, VkDeviceSize size, VkBufferUsageFlags usage);

  // At least size bytes, grown by half again to spare the next frames.
  bool fit(Buffer& buffer, VkDeviceSize size, VkBufferUsageFlags usage);

  void destroy(Buffer& buffer);

  bool make_image(Image& image, std::uint32_t width, std::uint32_t height, VkImageUsageFlags usage);

  void destroy(Image& image);

  void destroy_picture();

  // Records commands and waits until the device has run them.
  template <class Record>
  bool run(Record record, VkSemaphore wait = VK_NULL_HANDLE, VkSemaphore signal = VK_NULL_HANDLE) {
    vkResetCommandBuffer(commands, 0);
    auto begin = described<VkCommandBufferBeginInfo>(VK_STRUCTURE_TYPE_COMMAND_BUFFER_BEGIN_INFO);
    begin.flags = VK_COMMAND_BUFFER_USAGE_ONE_TIME_SUBMIT_BIT;
    vkBeginCommandBuffer(commands, &begin);
    record(commands);
    vkEndCommandBuffer(commands);
    const VkPipelineStageFlags wait_stage = VK_PIPELINE_STAGE_TRANSFER_BIT;
    auto submit = described<VkSubmitInfo>(VK_STRUCTURE_TYPE_SUBMIT_INFO);
    submit.commandBufferCount = 1;
    submit.pCommandBuffers = &commands;
    if (wait) {
      submit.waitSemaphoreCount = 1;
      submit.pWaitSemaphores = &wait;
      submit.pWaitDstStageMask = &wait_stage;
    }
    if (signal) {
      submit.signalSemaphoreCount = 1;
      submit.pSignalSemaphores = &signal;
    }
    vkResetFences(device, 1, &done);
    if (vkQueueSubmit(queue, 1, &submit, done) != VK_SUCCESS) return false;
    return vkWaitForFences(device, 1, &done, VK_TRUE, UINT64_MAX) == VK_SUCCESS;
  }

  base::Status<std::string> make_device();

  base::Status<std::string> make_pipeline();

  // The swapchain for the window's present size; false when the window
  // has none (it is minimised) or it cannot be made.
  bool make_swapchain();

  bool make_picture(std::uint32_t width, std::uint32_t height);
};

}  // namespace vl::shell::detail
