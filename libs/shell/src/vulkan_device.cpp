// The Vulkan painter's device and swapchain: the logical device, its
// queue and synchronisation, the swapchain of the window's size, the
// picture the frames draw into, and the buffers and images they use.
#include <algorithm>

#include "vulkan_state.hpp"

namespace vl::shell::detail {

// The number is the raw VkResult: the step "making the device" with VK_ERROR_INITIALIZATION_FAILED
// gives "Vulkan: making the device failed (error -3)".
std::string vk_failure(const char* step, VkResult result) {
  return std::string("Vulkan: ") + step + " failed (error " + std::to_string(static_cast<int>(result)) + ")";
}

// The default takes VK_PHYSICAL_DEVICE_TYPE_OTHER and also any value not known here.
AdapterType type_of(VkPhysicalDeviceType type) {
  switch (type) {
    case VK_PHYSICAL_DEVICE_TYPE_INTEGRATED_GPU: return AdapterType::Integrated;
    case VK_PHYSICAL_DEVICE_TYPE_DISCRETE_GPU: return AdapterType::Discrete;
    case VK_PHYSICAL_DEVICE_TYPE_VIRTUAL_GPU: return AdapterType::Virtual;
    case VK_PHYSICAL_DEVICE_TYPE_CPU: return AdapterType::Cpu;
    default: return AdapterType::Other;
  }
}

// Records a layout change together with the wait it needs: work in src_stage finishes, and its
// src_access writes become visible to dst_access in dst_stage, before later commands run there. A
// from of VK_IMAGE_LAYOUT_UNDEFINED lets the driver drop the old contents, so it fits only where
// the whole image is then overwritten.
void barrier(VkCommandBuffer commands, VkImage image, VkImageLayout from, VkImageLayout to, VkAccessFlags src_access,
             VkAccessFlags dst_access, VkPipelineStageFlags src_stage, VkPipelineStageFlags dst_stage) {
  auto b = described<VkImageMemoryBarrier>(VK_STRUCTURE_TYPE_IMAGE_MEMORY_BARRIER);
  b.oldLayout = from;
  b.newLayout = to;
  b.srcAccessMask = src_access;
  b.dstAccessMask = dst_access;
  // No ownership moves between queue families, as the painter uses a single queue.
  b.srcQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
  b.dstQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
  b.image = image;
  // One mip level and one layer, which is all that make_image and make_swapchain ask for.
  b.subresourceRange = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 1, 0, 1};
  vkCmdPipelineBarrier(commands, src_stage, dst_stage, 0, 0, nullptr, 0, nullptr, 1, &b);
}

// Frees whatever exists, so it also serves after a start that failed halfway. What was made on the
// device goes before the device, and device and surface go before the instance. A second call does
// nothing, since device, surface and instance are null by then and the first guards all the rest.
void VulkanPainter::State::release() {
  if (device) {
    // Nothing below may be destroyed while the queue still uses it.
    vkDeviceWaitIdle(device);
    for (auto& entry : textures) destroy(entry.second.image);
    textures.clear();
    destroy(vertices);
    destroy(indices);
    destroy(readback);
    destroy_picture();
    if (swapchain) vkDestroySwapchainKHR(device, swapchain, nullptr);
    // The textures' descriptor sets go with their pool, so the loop above frees only the images.
    if (descriptor_pool) vkDestroyDescriptorPool(device, descriptor_pool, nullptr);
    if (sampler) vkDestroySampler(device, sampler, nullptr);
    if (pipeline) vkDestroyPipeline(device, pipeline, nullptr);
    if (pipeline_layout) vkDestroyPipelineLayout(device, pipeline_layout, nullptr);
    if (set_layout) vkDestroyDescriptorSetLayout(device, set_layout, nullptr);
    if (render_pass) vkDestroyRenderPass(device, render_pass, nullptr);
    if (acquired) vkDestroySemaphore(device, acquired, nullptr);
    if (copied) vkDestroySemaphore(device, copied, nullptr);
    if (done) vkDestroyFence(device, done, nullptr);
    // The command buffer is freed with its pool.
    if (command_pool) vkDestroyCommandPool(device, command_pool, nullptr);
    vkDestroyDevice(device, nullptr);
    device = VK_NULL_HANDLE;
  }
  if (surface) vkDestroySurfaceKHR(instance, surface, nullptr);
  surface = VK_NULL_HANDLE;
  if (instance) vkDestroyInstance(instance, nullptr);
  instance = VK_NULL_HANDLE;
}

// Returns the lowest index that passes both tests. With allowed 0b0110, type 0 is skipped, type 1
// is taken if it has every wanted flag, and otherwise type 2 is tried. A wanted of 0 accepts the
// first allowed type. The table is empty of use until make_device has filled it.
std::optional<std::uint32_t> VulkanPainter::State::memory_type(std::uint32_t allowed,
                                                               VkMemoryPropertyFlags wanted) const {
  for (std::uint32_t i = 0; i < memory_types.memoryTypeCount; ++i) {
    if ((allowed & (1u << i)) && (memory_types.memoryTypes[i].propertyFlags & wanted) == wanted) return i;
  }
  return std::nullopt;
}

// False means either that no type fits or that the allocation was refused; make_image answers both
// by asking again with fewer demands.
bool VulkanPainter::State::allocate(const VkMemoryRequirements& needs, VkMemoryPropertyFlags wanted,
                                    VkDeviceMemory& memory) {
  const std::optional<std::uint32_t> type = memory_type(needs.memoryTypeBits, wanted);
  if (!type) return false;
  auto info = described<VkMemoryAllocateInfo>(VK_STRUCTURE_TYPE_MEMORY_ALLOCATE_INFO);
  info.allocationSize = needs.size;
  info.memoryTypeIndex = *type;
  return vkAllocateMemory(device, &info, nullptr, &memory) == VK_SUCCESS;
}

// Makes a buffer that stays mapped until it is destroyed. An old buffer goes first, so its
// contents are lost and the queue must be done with it. If memory, binding or mapping fails, the
// partly built buffer is destroyed again.
bool VulkanPainter::State::make_buffer(Buffer& buffer, VkDeviceSize size, VkBufferUsageFlags usage) {
  destroy(buffer);
  auto info = described<VkBufferCreateInfo>(VK_STRUCTURE_TYPE_BUFFER_CREATE_INFO);
  info.size = size;
  info.usage = usage;
  info.sharingMode = VK_SHARING_MODE_EXCLUSIVE;
  if (vkCreateBuffer(device, &info, nullptr, &buffer.buffer) != VK_SUCCESS) return false;
  VkMemoryRequirements needs;
  vkGetBufferMemoryRequirements(device, buffer.buffer, &needs);
  // Coherent memory lets callers copy through mapped without flushing or invalidating. Each step
  // needs the one before it, and || stops at the first that fails.
  if (!allocate(needs, VK_MEMORY_PROPERTY_HOST_VISIBLE_BIT | VK_MEMORY_PROPERTY_HOST_COHERENT_BIT, buffer.memory) ||
      vkBindBufferMemory(device, buffer.buffer, buffer.memory, 0) != VK_SUCCESS ||
      vkMapMemory(device, buffer.memory, 0, size, 0, &buffer.mapped) != VK_SUCCESS) {
    destroy(buffer);
    return false;
  }
  buffer.size = size;
  return true;
}

// Grows by half as much again, to spare reallocations while frames get larger: a need of 10000
// bytes asks for 15000, and a need of 1000 gives 1500 and so 4096. Growing drops the contents. A
// buffer that is large enough is kept without a look at usage, so ask for a given buffer with the
// same usage each time.
bool VulkanPainter::State::fit(Buffer& buffer, VkDeviceSize size, VkBufferUsageFlags usage) {
  if (buffer.buffer && buffer.size >= size) return true;
  return make_buffer(buffer, std::max<VkDeviceSize>(size + size / 2, 4096), usage);
}

// Unmaps before the memory is freed, and frees the memory only after the buffer bound to it. The
// reset to an empty Buffer makes a second call harmless and tells fit that there is nothing to
// reuse.
void VulkanPainter::State::destroy(Buffer& buffer) {
  if (buffer.mapped) vkUnmapMemory(device, buffer.memory);
  if (buffer.buffer) vkDestroyBuffer(device, buffer.buffer, nullptr);
  if (buffer.memory) vkFreeMemory(device, buffer.memory, nullptr);
  buffer = Buffer{};
}

// The view refers to the image and the image to its memory, hence this order.
void VulkanPainter::State::destroy(Image& image) {
  if (image.view) vkDestroyImageView(device, image.view, nullptr);
  if (image.image) vkDestroyImage(device, image.image, nullptr);
  if (image.memory) vkFreeMemory(device, image.memory, nullptr);
  image = Image{};
}

// Expects an empty image, because the handles are overwritten without a destroy. Width and height
// are set last, so a build that failed does not carry the new size, which draw compares with the
// size it wants.
bool VulkanPainter::State::make_image(Image& image, std::uint32_t width, std::uint32_t height,
                                      VkImageUsageFlags usage) {
  auto info = described<VkImageCreateInfo>(VK_STRUCTURE_TYPE_IMAGE_CREATE_INFO);
  info.imageType = VK_IMAGE_TYPE_2D;
  info.format = kPictureFormat;
  info.extent = {width, height, 1};
  info.mipLevels = 1;
  info.arrayLayers = 1;
  info.samples = VK_SAMPLE_COUNT_1_BIT;
  info.tiling = VK_IMAGE_TILING_OPTIMAL;
  info.usage = usage;
  info.sharingMode = VK_SHARING_MODE_EXCLUSIVE;
  info.initialLayout = VK_IMAGE_LAYOUT_UNDEFINED;
  if (vkCreateImage(device, &info, nullptr, &image.image) != VK_SUCCESS) return false;
  VkMemoryRequirements needs;
  vkGetImageMemoryRequirements(device, image.image, &needs);
  // Device-local memory is a preference only: with 0 wanted, the second try takes the first type
  // that the image allows.
  if (!allocate(needs, VK_MEMORY_PROPERTY_DEVICE_LOCAL_BIT, image.memory) && !allocate(needs, 0, image.memory)) {
    destroy(image);
    return false;
  }
  if (vkBindImageMemory(device, image.image, image.memory, 0) != VK_SUCCESS) {
    destroy(image);
    return false;
  }
  auto view = described<VkImageViewCreateInfo>(VK_STRUCTURE_TYPE_IMAGE_VIEW_CREATE_INFO);
  view.image = image.image;
  view.viewType = VK_IMAGE_VIEW_TYPE_2D;
  view.format = kPictureFormat;
  view.subresourceRange = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 1, 0, 1};
  if (vkCreateImageView(device, &view, nullptr, &image.view) != VK_SUCCESS) {
    destroy(image);
    return false;
  }
  image.width = width;
  image.height = height;
  return true;
}

// The framebuffer was made from the picture's view, so it goes before the picture.
void VulkanPainter::State::destroy_picture() {
  if (framebuffer) vkDestroyFramebuffer(device, framebuffer, nullptr);
  framebuffer = VK_NULL_HANDLE;
  destroy(picture);
}

// Needs physical and queue_family, which VulkanPainter::start sets beforehand. What was made
// before a failure stays in the state, where release can free it.
base::Status<std::string> VulkanPainter::State::make_device() {
  const float priority = 1.0f;
  auto queue_info = described<VkDeviceQueueCreateInfo>(VK_STRUCTURE_TYPE_DEVICE_QUEUE_CREATE_INFO);
  queue_info.queueFamilyIndex = queue_family;
  queue_info.queueCount = 1;
  queue_info.pQueuePriorities = &priority;
  const char* extensions[] = {VK_KHR_SWAPCHAIN_EXTENSION_NAME};
  auto info = described<VkDeviceCreateInfo>(VK_STRUCTURE_TYPE_DEVICE_CREATE_INFO);
  info.queueCreateInfoCount = 1;
  info.pQueueCreateInfos = &queue_info;
  info.enabledExtensionCount = 1;
  info.ppEnabledExtensionNames = extensions;
  if (const VkResult made = vkCreateDevice(physical, &info, nullptr, &device); made != VK_SUCCESS) {
    return base::err(vk_failure("making the device", made));
  }
  vkGetDeviceQueue(device, queue_family, 0, &queue);
  // Kept because memory_type searches this table for each later allocation.
  vkGetPhysicalDeviceMemoryProperties(physical, &memory_types);

  auto pool = described<VkCommandPoolCreateInfo>(VK_STRUCTURE_TYPE_COMMAND_POOL_CREATE_INFO);
  // Lets the one command buffer be reset by itself, without resetting the pool.
  pool.flags = VK_COMMAND_POOL_CREATE_RESET_COMMAND_BUFFER_BIT;
  pool.queueFamilyIndex = queue_family;
  auto buffer = described<VkCommandBufferAllocateInfo>(VK_STRUCTURE_TYPE_COMMAND_BUFFER_ALLOCATE_INFO);
  buffer.level = VK_COMMAND_BUFFER_LEVEL_PRIMARY;
  buffer.commandBufferCount = 1;
  auto fence = described<VkFenceCreateInfo>(VK_STRUCTURE_TYPE_FENCE_CREATE_INFO);
  auto semaphore = described<VkSemaphoreCreateInfo>(VK_STRUCTURE_TYPE_SEMAPHORE_CREATE_INFO);
  if (vkCreateCommandPool(device, &pool, nullptr, &command_pool) != VK_SUCCESS) {
    return base::err(std::string("Vulkan: no command pool"));
  }
  buffer.commandPool = command_pool;
  if (vkAllocateCommandBuffers(device, &buffer, &commands) != VK_SUCCESS ||
      vkCreateFence(device, &fence, nullptr, &done) != VK_SUCCESS ||
      vkCreateSemaphore(device, &semaphore, nullptr, &acquired) != VK_SUCCESS ||
      vkCreateSemaphore(device, &semaphore, nullptr, &copied) != VK_SUCCESS) {
    return base::err(std::string("Vulkan: no command buffer or synchronisation"));
  }
  return base::ok_status<std::string>();
}

// Builds a swapchain that fits the window now. The early returns leave the old swapchain in place,
// while a failed creation leaves none. In both cases swapchain_stale keeps its value, and present
// can try again.
bool VulkanPainter::State::make_swapchain() {
  vkDeviceWaitIdle(device);
  VkSurfaceCapabilitiesKHR caps;
  if (vkGetPhysicalDeviceSurfaceCapabilitiesKHR(physical, surface, &caps) != VK_SUCCESS) return false;
  int width = 0;
  int height = 0;
  glfwGetFramebufferSize(window, &width, &height);
  VkExtent2D extent = caps.currentExtent;
  // A width of UINT32_MAX means that the surface takes its size from the swapchain, so the
  // framebuffer's size is used, held to the surface's limits. A framebuffer width of 0 counts as 1
  // here.
  if (extent.width == UINT32_MAX) {
    extent.width = std::clamp(static_cast<std::uint32_t>(std::max(width, 1)), caps.minImageExtent.width,
                              caps.maxImageExtent.width);
    extent.height = std::clamp(static_cast<std::uint32_t>(std::max(height, 1)), caps.minImageExtent.height,
                               caps.maxImageExtent.height);
  }
  // A minimised window can report a zero extent, and no swapchain may be made with that.
  if (extent.width == 0 || extent.height == 0) return false;
  std::uint32_t count = 0;
  vkGetPhysicalDeviceSurfaceFormatsKHR(physical, surface, &count, nullptr);
  std::vector<VkSurfaceFormatKHR> formats(count);
  vkGetPhysicalDeviceSurfaceFormatsKHR(physical, surface, &count, formats.data());
  // The picture's values as they are: no sRGB conversion on the way.
  const auto format = std::find_if(formats.begin(), formats.end(), [](const VkSurfaceFormatKHR& f) {
    return f.format == VK_FORMAT_B8G8R8A8_UNORM || f.format == VK_FORMAT_R8G8B8A8_UNORM;
  });
  // present fills the images by a transfer and in no other way, so a surface without that usage is
  // of no use here.
  if (format == formats.end() || !(caps.supportedUsageFlags & VK_IMAGE_USAGE_TRANSFER_DST_BIT)) return false;
  vkGetPhysicalDeviceSurfacePresentModesKHR(physical, surface, &count, nullptr);
  std::vector<VkPresentModeKHR> modes(count);
  vkGetPhysicalDeviceSurfacePresentModesKHR(physical, surface, &count, modes.data());
  // The shell paces its frames itself, as it has OpenGL swap without
  // waiting for the display.
  VkPresentModeKHR mode = VK_PRESENT_MODE_FIFO_KHR;
  // A later match replaces an earlier one, so immediate wins where both are offered. FIFO stays
  // when neither is, as Vulkan requires it of every surface that can present.
  for (const VkPresentModeKHR wanted : {VK_PRESENT_MODE_MAILBOX_KHR, VK_PRESENT_MODE_IMMEDIATE_KHR}) {
    if (std::find(modes.begin(), modes.end(), wanted) != modes.end()) mode = wanted;
  }
  auto info = described<VkSwapchainCreateInfoKHR>(VK_STRUCTURE_TYPE_SWAPCHAIN_CREATE_INFO_KHR);
  info.surface = surface;
  // One image above the minimum, so that acquiring waits less often. A maxImageCount of 0 means no
  // limit: a minimum of 2 gives 3 with a maximum of 0 or 3, and 2 with a maximum of 2.
  info.minImageCount =
      caps.maxImageCount ? std::min(caps.minImageCount + 1, caps.maxImageCount) : caps.minImageCount + 1;
  info.imageFormat = format->format;
  info.imageColorSpace = format->colorSpace;
  info.imageExtent = extent;
  info.imageArrayLayers = 1;
  info.imageUsage = VK_IMAGE_USAGE_TRANSFER_DST_BIT;
  info.imageSharingMode = VK_SHARING_MODE_EXCLUSIVE;
  info.preTransform = caps.currentTransform;
  info.compositeAlpha = (caps.supportedCompositeAlpha & VK_COMPOSITE_ALPHA_OPAQUE_BIT_KHR)
                            ? VK_COMPOSITE_ALPHA_OPAQUE_BIT_KHR
                            : VK_COMPOSITE_ALPHA_INHERIT_BIT_KHR;
  info.presentMode = mode;
  info.clipped = VK_TRUE;
  info.oldSwapchain = swapchain;
  VkSwapchainKHR made = VK_NULL_HANDLE;
  const VkResult result = vkCreateSwapchainKHR(device, &info, nullptr, &made);
  // Being named as oldSwapchain retires it even when the creation fails, so it is destroyed in
  // both cases.
  if (swapchain) vkDestroySwapchainKHR(device, swapchain, nullptr);
  swapchain = result == VK_SUCCESS ? made : VK_NULL_HANDLE;
  if (!swapchain) return false;
  swap_format = format->format;
  swap_extent = extent;
  // The driver may make more images than minImageCount asks for, so the real number is read back.
  vkGetSwapchainImagesKHR(device, swapchain, &count, nullptr);
  swap_images.resize(count);
  vkGetSwapchainImagesKHR(device, swapchain, &count, swap_images.data());
  swapchain_stale = false;
  return true;
}

// Replaces the picture and its framebuffer with ones of the given size; render_pass must exist
// already. The old pixels are not carried over.
bool VulkanPainter::State::make_picture(std::uint32_t width, std::uint32_t height) {
  // The old picture may not be destroyed while queued work still uses it.
  vkDeviceWaitIdle(device);
  destroy_picture();
  // Frames draw into it as an attachment, read and present copy from it, and the clear below
  // writes to it as a transfer.
  if (!make_image(
          picture, width, height,
          VK_IMAGE_USAGE_COLOR_ATTACHMENT_BIT | VK_IMAGE_USAGE_TRANSFER_SRC_BIT | VK_IMAGE_USAGE_TRANSFER_DST_BIT)) {
    return false;
  }
  auto info = described<VkFramebufferCreateInfo>(VK_STRUCTURE_TYPE_FRAMEBUFFER_CREATE_INFO);
  info.renderPass = render_pass;
  info.attachmentCount = 1;
  info.pAttachments = &picture.view;
  info.width = width;
  info.height = height;
  info.layers = 1;
  if (vkCreateFramebuffer(device, &info, nullptr, &framebuffer) != VK_SUCCESS) {
    destroy_picture();
    return false;
  }
  // Blank, and in the layout the frames expect it in.
  return run([this](VkCommandBuffer c) {
    // Nothing has used the new image yet, so there is no earlier write to wait for and no content
    // to keep.
    barrier(c, picture.image, VK_IMAGE_LAYOUT_UNDEFINED, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, 0,
            VK_ACCESS_TRANSFER_WRITE_BIT, VK_PIPELINE_STAGE_TOP_OF_PIPE_BIT, VK_PIPELINE_STAGE_TRANSFER_BIT);
    const VkClearColorValue grey{{0.94f, 0.94f, 0.95f, 1.0f}};
    const VkImageSubresourceRange range{VK_IMAGE_ASPECT_COLOR_BIT, 0, 1, 0, 1};
    vkCmdClearColorImage(c, picture.image, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, &grey, 1, &range);
    // read and present copy from this layout. The destination names both a transfer read and an
    // attachment write, since either a copy or a frame may come next.
    barrier(c, picture.image, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL,
            VK_ACCESS_TRANSFER_WRITE_BIT, VK_ACCESS_TRANSFER_READ_BIT | VK_ACCESS_COLOR_ATTACHMENT_WRITE_BIT,
            VK_PIPELINE_STAGE_TRANSFER_BIT,
            VK_PIPELINE_STAGE_TRANSFER_BIT | VK_PIPELINE_STAGE_COLOR_ATTACHMENT_OUTPUT_BIT);
  });
}

}  // namespace vl::shell::detail
