#include "vulkan_painter.hpp"

#include <vulkan/vulkan.h>
// After Vulkan's header, so that GLFW declares its surface call.
#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>
#include <imgui.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <vector>

#include "painter_frag.h"
#include "painter_vert.h"

namespace vl::shell::detail {
namespace {

// The picture's pixels as the program's screenshots and textures hold them.
constexpr VkFormat kPictureFormat = VK_FORMAT_R8G8B8A8_UNORM;
// Plenty for the pages, thumbnails and icons one window shows at once.
constexpr std::uint32_t kMaxTextures = 4096;

// A Vulkan description of its kind, every other member zero.
template <class Info>
Info described(VkStructureType type) {
  Info info{};
  info.sType = type;
  return info;
}

std::string vk_failure(const char* step, VkResult result) {
  return std::string("Vulkan: ") + step + " failed (error " + std::to_string(static_cast<int>(result)) + ")";
}

AdapterType type_of(VkPhysicalDeviceType type) {
  switch (type) {
    case VK_PHYSICAL_DEVICE_TYPE_INTEGRATED_GPU: return AdapterType::Integrated;
    case VK_PHYSICAL_DEVICE_TYPE_DISCRETE_GPU: return AdapterType::Discrete;
    case VK_PHYSICAL_DEVICE_TYPE_VIRTUAL_GPU: return AdapterType::Virtual;
    case VK_PHYSICAL_DEVICE_TYPE_CPU: return AdapterType::Cpu;
    default: return AdapterType::Other;
  }
}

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

void barrier(VkCommandBuffer commands, VkImage image, VkImageLayout from, VkImageLayout to, VkAccessFlags src_access,
             VkAccessFlags dst_access, VkPipelineStageFlags src_stage, VkPipelineStageFlags dst_stage) {
  auto b = described<VkImageMemoryBarrier>(VK_STRUCTURE_TYPE_IMAGE_MEMORY_BARRIER);
  b.oldLayout = from;
  b.newLayout = to;
  b.srcAccessMask = src_access;
  b.dstAccessMask = dst_access;
  b.srcQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
  b.dstQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
  b.image = image;
  b.subresourceRange = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 1, 0, 1};
  vkCmdPipelineBarrier(commands, src_stage, dst_stage, 0, 0, nullptr, 0, nullptr, 1, &b);
}

}  // namespace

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

  void release() {
    if (device) {
      vkDeviceWaitIdle(device);
      for (auto& entry : textures) destroy(entry.second.image);
      textures.clear();
      destroy(vertices);
      destroy(indices);
      destroy(readback);
      destroy_picture();
      if (swapchain) vkDestroySwapchainKHR(device, swapchain, nullptr);
      if (descriptor_pool) vkDestroyDescriptorPool(device, descriptor_pool, nullptr);
      if (sampler) vkDestroySampler(device, sampler, nullptr);
      if (pipeline) vkDestroyPipeline(device, pipeline, nullptr);
      if (pipeline_layout) vkDestroyPipelineLayout(device, pipeline_layout, nullptr);
      if (set_layout) vkDestroyDescriptorSetLayout(device, set_layout, nullptr);
      if (render_pass) vkDestroyRenderPass(device, render_pass, nullptr);
      if (acquired) vkDestroySemaphore(device, acquired, nullptr);
      if (copied) vkDestroySemaphore(device, copied, nullptr);
      if (done) vkDestroyFence(device, done, nullptr);
      if (command_pool) vkDestroyCommandPool(device, command_pool, nullptr);
      vkDestroyDevice(device, nullptr);
      device = VK_NULL_HANDLE;
    }
    if (surface) vkDestroySurfaceKHR(instance, surface, nullptr);
    surface = VK_NULL_HANDLE;
    if (instance) vkDestroyInstance(instance, nullptr);
    instance = VK_NULL_HANDLE;
  }

  std::optional<std::uint32_t> memory_type(std::uint32_t allowed, VkMemoryPropertyFlags wanted) const {
    for (std::uint32_t i = 0; i < memory_types.memoryTypeCount; ++i) {
      if ((allowed & (1u << i)) && (memory_types.memoryTypes[i].propertyFlags & wanted) == wanted) return i;
    }
    return std::nullopt;
  }

  bool allocate(const VkMemoryRequirements& needs, VkMemoryPropertyFlags wanted, VkDeviceMemory& memory) {
    const std::optional<std::uint32_t> type = memory_type(needs.memoryTypeBits, wanted);
    if (!type) return false;
    auto info = described<VkMemoryAllocateInfo>(VK_STRUCTURE_TYPE_MEMORY_ALLOCATE_INFO);
    info.allocationSize = needs.size;
    info.memoryTypeIndex = *type;
    return vkAllocateMemory(device, &info, nullptr, &memory) == VK_SUCCESS;
  }

  // A buffer the program writes or reads through its mapping.
  bool make_buffer(Buffer& buffer, VkDeviceSize size, VkBufferUsageFlags usage) {
    destroy(buffer);
    auto info = described<VkBufferCreateInfo>(VK_STRUCTURE_TYPE_BUFFER_CREATE_INFO);
    info.size = size;
    info.usage = usage;
    info.sharingMode = VK_SHARING_MODE_EXCLUSIVE;
    if (vkCreateBuffer(device, &info, nullptr, &buffer.buffer) != VK_SUCCESS) return false;
    VkMemoryRequirements needs;
    vkGetBufferMemoryRequirements(device, buffer.buffer, &needs);
    if (!allocate(needs, VK_MEMORY_PROPERTY_HOST_VISIBLE_BIT | VK_MEMORY_PROPERTY_HOST_COHERENT_BIT, buffer.memory) ||
        vkBindBufferMemory(device, buffer.buffer, buffer.memory, 0) != VK_SUCCESS ||
        vkMapMemory(device, buffer.memory, 0, size, 0, &buffer.mapped) != VK_SUCCESS) {
      destroy(buffer);
      return false;
    }
    buffer.size = size;
    return true;
  }

  // At least size bytes, grown by half again to spare the next frames.
  bool fit(Buffer& buffer, VkDeviceSize size, VkBufferUsageFlags usage) {
    if (buffer.buffer && buffer.size >= size) return true;
    return make_buffer(buffer, std::max<VkDeviceSize>(size + size / 2, 4096), usage);
  }

  void destroy(Buffer& buffer) {
    if (buffer.mapped) vkUnmapMemory(device, buffer.memory);
    if (buffer.buffer) vkDestroyBuffer(device, buffer.buffer, nullptr);
    if (buffer.memory) vkFreeMemory(device, buffer.memory, nullptr);
    buffer = Buffer{};
  }

  bool make_image(Image& image, std::uint32_t width, std::uint32_t height, VkImageUsageFlags usage) {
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

  void destroy(Image& image) {
    if (image.view) vkDestroyImageView(device, image.view, nullptr);
    if (image.image) vkDestroyImage(device, image.image, nullptr);
    if (image.memory) vkFreeMemory(device, image.memory, nullptr);
    image = Image{};
  }

  void destroy_picture() {
    if (framebuffer) vkDestroyFramebuffer(device, framebuffer, nullptr);
    framebuffer = VK_NULL_HANDLE;
    destroy(picture);
  }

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

  base::Status<std::string> make_device() {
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
    vkGetPhysicalDeviceMemoryProperties(physical, &memory_types);

    auto pool = described<VkCommandPoolCreateInfo>(VK_STRUCTURE_TYPE_COMMAND_POOL_CREATE_INFO);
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

  base::Status<std::string> make_pipeline() {
    VkAttachmentDescription attachment{};
    attachment.format = kPictureFormat;
    attachment.samples = VK_SAMPLE_COUNT_1_BIT;
    // What earlier frames drew stays: a frame may draw only a part anew.
    attachment.loadOp = VK_ATTACHMENT_LOAD_OP_LOAD;
    attachment.storeOp = VK_ATTACHMENT_STORE_OP_STORE;
    attachment.stencilLoadOp = VK_ATTACHMENT_LOAD_OP_DONT_CARE;
    attachment.stencilStoreOp = VK_ATTACHMENT_STORE_OP_DONT_CARE;
    attachment.initialLayout = VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL;
    attachment.finalLayout = VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL;
    VkAttachmentReference colour{0, VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL};
    VkSubpassDescription subpass{};
    subpass.pipelineBindPoint = VK_PIPELINE_BIND_POINT_GRAPHICS;
    subpass.colorAttachmentCount = 1;
    subpass.pColorAttachments = &colour;
    auto pass = described<VkRenderPassCreateInfo>(VK_STRUCTURE_TYPE_RENDER_PASS_CREATE_INFO);
    pass.attachmentCount = 1;
    pass.pAttachments = &attachment;
    pass.subpassCount = 1;
    pass.pSubpasses = &subpass;
    if (vkCreateRenderPass(device, &pass, nullptr, &render_pass) != VK_SUCCESS) {
      return base::err(std::string("Vulkan: no render pass"));
    }

    VkDescriptorSetLayoutBinding binding{};
    binding.binding = 0;
    binding.descriptorType = VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER;
    binding.descriptorCount = 1;
    binding.stageFlags = VK_SHADER_STAGE_FRAGMENT_BIT;
    auto set_info = described<VkDescriptorSetLayoutCreateInfo>(VK_STRUCTURE_TYPE_DESCRIPTOR_SET_LAYOUT_CREATE_INFO);
    set_info.bindingCount = 1;
    set_info.pBindings = &binding;
    VkPushConstantRange push{VK_SHADER_STAGE_VERTEX_BIT, 0, 4 * sizeof(float)};
    auto layout_info = described<VkPipelineLayoutCreateInfo>(VK_STRUCTURE_TYPE_PIPELINE_LAYOUT_CREATE_INFO);
    layout_info.setLayoutCount = 1;
    layout_info.pSetLayouts = &set_layout;
    layout_info.pushConstantRangeCount = 1;
    layout_info.pPushConstantRanges = &push;
    if (vkCreateDescriptorSetLayout(device, &set_info, nullptr, &set_layout) != VK_SUCCESS ||
        vkCreatePipelineLayout(device, &layout_info, nullptr, &pipeline_layout) != VK_SUCCESS) {
      return base::err(std::string("Vulkan: no pipeline layout"));
    }

    VkShaderModule vertex = VK_NULL_HANDLE;
    VkShaderModule fragment = VK_NULL_HANDLE;
    auto module = described<VkShaderModuleCreateInfo>(VK_STRUCTURE_TYPE_SHADER_MODULE_CREATE_INFO);
    module.codeSize = sizeof(kPainterVert);
    module.pCode = kPainterVert;
    const bool vertex_made = vkCreateShaderModule(device, &module, nullptr, &vertex) == VK_SUCCESS;
    module.codeSize = sizeof(kPainterFrag);
    module.pCode = kPainterFrag;
    const bool fragment_made = vkCreateShaderModule(device, &module, nullptr, &fragment) == VK_SUCCESS;

    VkPipelineShaderStageCreateInfo stages[2] = {
        described<VkPipelineShaderStageCreateInfo>(VK_STRUCTURE_TYPE_PIPELINE_SHADER_STAGE_CREATE_INFO),
        described<VkPipelineShaderStageCreateInfo>(VK_STRUCTURE_TYPE_PIPELINE_SHADER_STAGE_CREATE_INFO)};
    stages[0].stage = VK_SHADER_STAGE_VERTEX_BIT;
    stages[0].module = vertex;
    stages[0].pName = "main";
    stages[1].stage = VK_SHADER_STAGE_FRAGMENT_BIT;
    stages[1].module = fragment;
    stages[1].pName = "main";
    VkVertexInputBindingDescription vertex_binding{0, sizeof(ImDrawVert), VK_VERTEX_INPUT_RATE_VERTEX};
    VkVertexInputAttributeDescription attributes[3] = {
        {0, 0, VK_FORMAT_R32G32_SFLOAT, offsetof(ImDrawVert, pos)},
        {1, 0, VK_FORMAT_R32G32_SFLOAT, offsetof(ImDrawVert, uv)},
        {2, 0, VK_FORMAT_R8G8B8A8_UNORM, offsetof(ImDrawVert, col)},
    };
    auto input =
        described<VkPipelineVertexInputStateCreateInfo>(VK_STRUCTURE_TYPE_PIPELINE_VERTEX_INPUT_STATE_CREATE_INFO);
    input.vertexBindingDescriptionCount = 1;
    input.pVertexBindingDescriptions = &vertex_binding;
    input.vertexAttributeDescriptionCount = 3;
    input.pVertexAttributeDescriptions = attributes;
    auto assembly =
        described<VkPipelineInputAssemblyStateCreateInfo>(VK_STRUCTURE_TYPE_PIPELINE_INPUT_ASSEMBLY_STATE_CREATE_INFO);
    assembly.topology = VK_PRIMITIVE_TOPOLOGY_TRIANGLE_LIST;
    auto viewport = described<VkPipelineViewportStateCreateInfo>(VK_STRUCTURE_TYPE_PIPELINE_VIEWPORT_STATE_CREATE_INFO);
    viewport.viewportCount = 1;
    viewport.scissorCount = 1;
    auto raster =
        described<VkPipelineRasterizationStateCreateInfo>(VK_STRUCTURE_TYPE_PIPELINE_RASTERIZATION_STATE_CREATE_INFO);
    raster.polygonMode = VK_POLYGON_MODE_FILL;
    raster.cullMode = VK_CULL_MODE_NONE;
    raster.frontFace = VK_FRONT_FACE_COUNTER_CLOCKWISE;
    raster.lineWidth = 1.0f;
    auto multisample =
        described<VkPipelineMultisampleStateCreateInfo>(VK_STRUCTURE_TYPE_PIPELINE_MULTISAMPLE_STATE_CREATE_INFO);
    multisample.rasterizationSamples = VK_SAMPLE_COUNT_1_BIT;
    // As the OpenGL renderer blends.
    VkPipelineColorBlendAttachmentState blend{};
    blend.blendEnable = VK_TRUE;
    blend.srcColorBlendFactor = VK_BLEND_FACTOR_SRC_ALPHA;
    blend.dstColorBlendFactor = VK_BLEND_FACTOR_ONE_MINUS_SRC_ALPHA;
    blend.colorBlendOp = VK_BLEND_OP_ADD;
    blend.srcAlphaBlendFactor = VK_BLEND_FACTOR_ONE;
    blend.dstAlphaBlendFactor = VK_BLEND_FACTOR_ONE_MINUS_SRC_ALPHA;
    blend.alphaBlendOp = VK_BLEND_OP_ADD;
    blend.colorWriteMask =
        VK_COLOR_COMPONENT_R_BIT | VK_COLOR_COMPONENT_G_BIT | VK_COLOR_COMPONENT_B_BIT | VK_COLOR_COMPONENT_A_BIT;
    auto blending =
        described<VkPipelineColorBlendStateCreateInfo>(VK_STRUCTURE_TYPE_PIPELINE_COLOR_BLEND_STATE_CREATE_INFO);
    blending.attachmentCount = 1;
    blending.pAttachments = &blend;
    const VkDynamicState dynamic_states[] = {VK_DYNAMIC_STATE_VIEWPORT, VK_DYNAMIC_STATE_SCISSOR};
    auto dynamic = described<VkPipelineDynamicStateCreateInfo>(VK_STRUCTURE_TYPE_PIPELINE_DYNAMIC_STATE_CREATE_INFO);
    dynamic.dynamicStateCount = 2;
    dynamic.pDynamicStates = dynamic_states;
    auto info = described<VkGraphicsPipelineCreateInfo>(VK_STRUCTURE_TYPE_GRAPHICS_PIPELINE_CREATE_INFO);
    info.stageCount = 2;
    info.pStages = stages;
    info.pVertexInputState = &input;
    info.pInputAssemblyState = &assembly;
    info.pViewportState = &viewport;
    info.pRasterizationState = &raster;
    info.pMultisampleState = &multisample;
    info.pColorBlendState = &blending;
    info.pDynamicState = &dynamic;
    info.layout = pipeline_layout;
    info.renderPass = render_pass;
    const bool made = vertex_made && fragment_made &&
                      vkCreateGraphicsPipelines(device, VK_NULL_HANDLE, 1, &info, nullptr, &pipeline) == VK_SUCCESS;
    if (vertex) vkDestroyShaderModule(device, vertex, nullptr);
    if (fragment) vkDestroyShaderModule(device, fragment, nullptr);
    if (!made) return base::err(std::string("Vulkan: the shaders did not load"));

    auto sampler_info = described<VkSamplerCreateInfo>(VK_STRUCTURE_TYPE_SAMPLER_CREATE_INFO);
    sampler_info.magFilter = VK_FILTER_LINEAR;
    sampler_info.minFilter = VK_FILTER_LINEAR;
    sampler_info.mipmapMode = VK_SAMPLER_MIPMAP_MODE_NEAREST;
    sampler_info.addressModeU = VK_SAMPLER_ADDRESS_MODE_CLAMP_TO_EDGE;
    sampler_info.addressModeV = VK_SAMPLER_ADDRESS_MODE_CLAMP_TO_EDGE;
    sampler_info.addressModeW = VK_SAMPLER_ADDRESS_MODE_CLAMP_TO_EDGE;
    sampler_info.maxLod = 0.25f;
    VkDescriptorPoolSize pool_size{VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER, kMaxTextures};
    auto pool = described<VkDescriptorPoolCreateInfo>(VK_STRUCTURE_TYPE_DESCRIPTOR_POOL_CREATE_INFO);
    pool.flags = VK_DESCRIPTOR_POOL_CREATE_FREE_DESCRIPTOR_SET_BIT;
    pool.maxSets = kMaxTextures;
    pool.poolSizeCount = 1;
    pool.pPoolSizes = &pool_size;
    if (vkCreateSampler(device, &sampler_info, nullptr, &sampler) != VK_SUCCESS ||
        vkCreateDescriptorPool(device, &pool, nullptr, &descriptor_pool) != VK_SUCCESS) {
      return base::err(std::string("Vulkan: no sampler or descriptor pool"));
    }
    return base::ok_status<std::string>();
  }

  // The swapchain for the window's present size; false when the window
  // has none (it is minimised) or it cannot be made.
  bool make_swapchain() {
    vkDeviceWaitIdle(device);
    VkSurfaceCapabilitiesKHR caps;
    if (vkGetPhysicalDeviceSurfaceCapabilitiesKHR(physical, surface, &caps) != VK_SUCCESS) return false;
    int width = 0;
    int height = 0;
    glfwGetFramebufferSize(window, &width, &height);
    VkExtent2D extent = caps.currentExtent;
    if (extent.width == UINT32_MAX) {
      extent.width = std::clamp(static_cast<std::uint32_t>(std::max(width, 1)), caps.minImageExtent.width,
                                caps.maxImageExtent.width);
      extent.height = std::clamp(static_cast<std::uint32_t>(std::max(height, 1)), caps.minImageExtent.height,
                                 caps.maxImageExtent.height);
    }
    if (extent.width == 0 || extent.height == 0) return false;
    std::uint32_t count = 0;
    vkGetPhysicalDeviceSurfaceFormatsKHR(physical, surface, &count, nullptr);
    std::vector<VkSurfaceFormatKHR> formats(count);
    vkGetPhysicalDeviceSurfaceFormatsKHR(physical, surface, &count, formats.data());
    // The picture's values as they are: no sRGB conversion on the way.
    const auto format = std::find_if(formats.begin(), formats.end(), [](const VkSurfaceFormatKHR& f) {
      return f.format == VK_FORMAT_B8G8R8A8_UNORM || f.format == VK_FORMAT_R8G8B8A8_UNORM;
    });
    if (format == formats.end() || !(caps.supportedUsageFlags & VK_IMAGE_USAGE_TRANSFER_DST_BIT)) return false;
    vkGetPhysicalDeviceSurfacePresentModesKHR(physical, surface, &count, nullptr);
    std::vector<VkPresentModeKHR> modes(count);
    vkGetPhysicalDeviceSurfacePresentModesKHR(physical, surface, &count, modes.data());
    // The shell paces its frames itself, as it has OpenGL swap without
    // waiting for the display.
    VkPresentModeKHR mode = VK_PRESENT_MODE_FIFO_KHR;
    for (const VkPresentModeKHR wanted : {VK_PRESENT_MODE_MAILBOX_KHR, VK_PRESENT_MODE_IMMEDIATE_KHR}) {
      if (std::find(modes.begin(), modes.end(), wanted) != modes.end()) mode = wanted;
    }
    auto info = described<VkSwapchainCreateInfoKHR>(VK_STRUCTURE_TYPE_SWAPCHAIN_CREATE_INFO_KHR);
    info.surface = surface;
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
    if (swapchain) vkDestroySwapchainKHR(device, swapchain, nullptr);
    swapchain = result == VK_SUCCESS ? made : VK_NULL_HANDLE;
    if (!swapchain) return false;
    swap_format = format->format;
    swap_extent = extent;
    vkGetSwapchainImagesKHR(device, swapchain, &count, nullptr);
    swap_images.resize(count);
    vkGetSwapchainImagesKHR(device, swapchain, &count, swap_images.data());
    swapchain_stale = false;
    return true;
  }

  bool make_picture(std::uint32_t width, std::uint32_t height) {
    vkDeviceWaitIdle(device);
    destroy_picture();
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
      barrier(c, picture.image, VK_IMAGE_LAYOUT_UNDEFINED, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, 0,
              VK_ACCESS_TRANSFER_WRITE_BIT, VK_PIPELINE_STAGE_TOP_OF_PIPE_BIT, VK_PIPELINE_STAGE_TRANSFER_BIT);
      const VkClearColorValue grey{{0.94f, 0.94f, 0.95f, 1.0f}};
      const VkImageSubresourceRange range{VK_IMAGE_ASPECT_COLOR_BIT, 0, 1, 0, 1};
      vkCmdClearColorImage(c, picture.image, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, &grey, 1, &range);
      barrier(c, picture.image, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL,
              VK_ACCESS_TRANSFER_WRITE_BIT, VK_ACCESS_TRANSFER_READ_BIT | VK_ACCESS_COLOR_ATTACHMENT_WRITE_BIT,
              VK_PIPELINE_STAGE_TRANSFER_BIT,
              VK_PIPELINE_STAGE_TRANSFER_BIT | VK_PIPELINE_STAGE_COLOR_ATTACHMENT_OUTPUT_BIT);
    });
  }
};

VulkanPainter::VulkanPainter() : state_(std::make_unique<State>()) {}
VulkanPainter::~VulkanPainter() = default;

base::Status<std::string> VulkanPainter::start(GLFWwindow* window, const VulkanChoice& choice) {
  State& s = *state_;
  s.window = window;
  // No loader, or no driver that offers the window system's surfaces.
  std::uint32_t extension_count = 0;
  const char** extensions = glfwVulkanSupported() ? glfwGetRequiredInstanceExtensions(&extension_count) : nullptr;
  if (!extensions) return base::err(std::string("Vulkan: no driver"));
  auto application = described<VkApplicationInfo>(VK_STRUCTURE_TYPE_APPLICATION_INFO);
  application.pApplicationName = "Vellarin";
  application.apiVersion = VK_API_VERSION_1_0;
  auto instance = described<VkInstanceCreateInfo>(VK_STRUCTURE_TYPE_INSTANCE_CREATE_INFO);
  instance.pApplicationInfo = &application;
  instance.enabledExtensionCount = extension_count;
  instance.ppEnabledExtensionNames = extensions;
  if (const VkResult made = vkCreateInstance(&instance, nullptr, &s.instance); made != VK_SUCCESS) {
    s.instance = VK_NULL_HANDLE;
    return base::err(made == VK_ERROR_INCOMPATIBLE_DRIVER ? std::string("Vulkan: no driver")
                                                          : vk_failure("making the instance", made));
  }
  if (const VkResult made = glfwCreateWindowSurface(s.instance, window, nullptr, &s.surface); made != VK_SUCCESS) {
    s.surface = VK_NULL_HANDLE;
    return base::err(vk_failure("making the window's surface", made));
  }

  std::uint32_t count = 0;
  vkEnumeratePhysicalDevices(s.instance, &count, nullptr);
  std::vector<VkPhysicalDevice> devices(count);
  vkEnumeratePhysicalDevices(s.instance, &count, devices.data());
  devices.resize(count);
  std::vector<Adapter> adapters;
  std::vector<std::uint32_t> families;  // per device: the queue that draws and presents
  std::vector<std::uint32_t> max_sizes;
  for (VkPhysicalDevice device : devices) {
    VkPhysicalDeviceProperties properties;
    vkGetPhysicalDeviceProperties(device, &properties);
    std::uint32_t family_count = 0;
    vkGetPhysicalDeviceQueueFamilyProperties(device, &family_count, nullptr);
    std::vector<VkQueueFamilyProperties> queue_families(family_count);
    vkGetPhysicalDeviceQueueFamilyProperties(device, &family_count, queue_families.data());
    std::optional<std::uint32_t> family;
    for (std::uint32_t i = 0; i < family_count && !family; ++i) {
      VkBool32 presents = VK_FALSE;
      vkGetPhysicalDeviceSurfaceSupportKHR(device, i, s.surface, &presents);
      if ((queue_families[i].queueFlags & VK_QUEUE_GRAPHICS_BIT) && presents) family = i;
    }
    adapters.push_back({properties.deviceName, properties.vendorID, properties.deviceID, type_of(properties.deviceType),
                        family.has_value()});
    families.push_back(family.value_or(0));
    max_sizes.push_back(properties.limits.maxImageDimension2D);
  }
  auto chosen = select_adapter(choice.displays, adapters);
  if (!chosen.ok()) return base::err(std::move(chosen).error());
  const std::size_t index = chosen.value();
  if (!choice.software_allowed && adapters[index].type == AdapterType::Cpu) {
    return base::err("Vulkan: only the software device " + adapters[index].name +
                     " can draw here, and OpenGL draws on a graphics device");
  }
  s.physical = devices[index];
  s.adapter = adapters[index];
  s.queue_family = families[index];
  s.request = device_request(DeviceRequest{}, max_sizes[index]);

  if (auto made = s.make_device(); !made.ok()) return made;
  if (auto made = s.make_pipeline(); !made.ok()) return made;
  VkFormatProperties formats;
  vkGetPhysicalDeviceFormatProperties(s.physical, kPictureFormat, &formats);
  if (!(formats.optimalTilingFeatures & VK_FORMAT_FEATURE_BLIT_SRC_BIT)) {
    return base::err(std::string("Vulkan: the device cannot copy its pictures to the window"));
  }
  if (!s.make_swapchain()) return base::err(std::string("Vulkan: no swapchain for the window"));
  return base::ok_status<std::string>();
}

void VulkanPainter::draw(ImDrawData* data, int width, int height, const std::optional<PixelBox>& only) {
  State& s = *state_;
  if (width <= 0 || height <= 0) return;
  const auto w = static_cast<std::uint32_t>(width);
  const auto h = static_cast<std::uint32_t>(height);
  if ((s.picture.width != w || s.picture.height != h) && !s.make_picture(w, h)) return;
  const PixelBox limit = only ? PixelBox{std::max(only->x0, 0), std::max(only->y0, 0), std::min(only->x1, width),
                                         std::min(only->y1, height)}
                              : PixelBox{0, 0, width, height};
  if (limit.x1 <= limit.x0 || limit.y1 <= limit.y0) return;

  // The frame's vertices and indices, list after list.
  const std::size_t vertex_count = data ? static_cast<std::size_t>(data->TotalVtxCount) : 0;
  const std::size_t index_count = data ? static_cast<std::size_t>(data->TotalIdxCount) : 0;
  if (vertex_count > 0) {
    if (!s.fit(s.vertices, vertex_count * sizeof(ImDrawVert), VK_BUFFER_USAGE_VERTEX_BUFFER_BIT) ||
        !s.fit(s.indices, index_count * sizeof(ImDrawIdx), VK_BUFFER_USAGE_INDEX_BUFFER_BIT)) {
      return;
    }
    auto* vertex_out = static_cast<ImDrawVert*>(s.vertices.mapped);
    auto* index_out = static_cast<ImDrawIdx*>(s.indices.mapped);
    for (int n = 0; n < data->CmdListsCount; ++n) {
      const ImDrawList* list = data->CmdLists[n];
      std::memcpy(vertex_out, list->VtxBuffer.Data,
                  static_cast<std::size_t>(list->VtxBuffer.Size) * sizeof(ImDrawVert));
      std::memcpy(index_out, list->IdxBuffer.Data, static_cast<std::size_t>(list->IdxBuffer.Size) * sizeof(ImDrawIdx));
      vertex_out += list->VtxBuffer.Size;
      index_out += list->IdxBuffer.Size;
    }
  }

  s.run([&](VkCommandBuffer c) {
    auto begin = described<VkRenderPassBeginInfo>(VK_STRUCTURE_TYPE_RENDER_PASS_BEGIN_INFO);
    begin.renderPass = s.render_pass;
    begin.framebuffer = s.framebuffer;
    begin.renderArea = {{0, 0}, {w, h}};
    vkCmdBeginRenderPass(c, &begin, VK_SUBPASS_CONTENTS_INLINE);
    VkClearAttachment clear{VK_IMAGE_ASPECT_COLOR_BIT, 0, {}};
    clear.clearValue.color = {{0.94f, 0.94f, 0.95f, 1.0f}};
    const VkClearRect area{
        {{limit.x0, limit.y0},
         {static_cast<std::uint32_t>(limit.x1 - limit.x0), static_cast<std::uint32_t>(limit.y1 - limit.y0)}},
        0,
        1};
    vkCmdClearAttachments(c, 1, &clear, 1, &area);
    if (vertex_count > 0) {
      const VkViewport viewport{0, 0, static_cast<float>(w), static_cast<float>(h), 0, 1};
      vkCmdSetViewport(c, 0, 1, &viewport);
      vkCmdBindPipeline(c, VK_PIPELINE_BIND_POINT_GRAPHICS, s.pipeline);
      // Logical points to clip space: x and y both from -1 at the top left.
      const float transform[4] = {2.0f / data->DisplaySize.x, 2.0f / data->DisplaySize.y,
                                  -1.0f - data->DisplayPos.x * 2.0f / data->DisplaySize.x,
                                  -1.0f - data->DisplayPos.y * 2.0f / data->DisplaySize.y};
      vkCmdPushConstants(c, s.pipeline_layout, VK_SHADER_STAGE_VERTEX_BIT, 0, sizeof(transform), transform);
      const VkDeviceSize zero = 0;
      vkCmdBindVertexBuffers(c, 0, 1, &s.vertices.buffer, &zero);
      vkCmdBindIndexBuffer(c, s.indices.buffer, 0,
                           sizeof(ImDrawIdx) == 2 ? VK_INDEX_TYPE_UINT16 : VK_INDEX_TYPE_UINT32);
      const ImVec2 scale = data->FramebufferScale;
      std::uint32_t vertex_base = 0;
      std::uint32_t index_base = 0;
      for (int n = 0; n < data->CmdListsCount; ++n) {
        const ImDrawList* list = data->CmdLists[n];
        for (const ImDrawCmd& cmd : list->CmdBuffer) {
          if (cmd.UserCallback) {
            cmd.UserCallback(list, &cmd);
            continue;
          }
          // The clip rectangle in pixels, truncated as the OpenGL
          // renderer does, then within the limit.
          const int x0 = std::max(static_cast<int>((cmd.ClipRect.x - data->DisplayPos.x) * scale.x), limit.x0);
          const int y0 = std::max(static_cast<int>((cmd.ClipRect.y - data->DisplayPos.y) * scale.y), limit.y0);
          const int x1 = std::min(static_cast<int>((cmd.ClipRect.z - data->DisplayPos.x) * scale.x), limit.x1);
          const int y1 = std::min(static_cast<int>((cmd.ClipRect.w - data->DisplayPos.y) * scale.y), limit.y1);
          if (x1 <= x0 || y1 <= y0) continue;
          const auto texture =
              s.textures.find(static_cast<TextureId>(reinterpret_cast<std::uintptr_t>(cmd.GetTexID())));
          if (texture == s.textures.end()) continue;
          const VkRect2D scissor{{x0, y0}, {static_cast<std::uint32_t>(x1 - x0), static_cast<std::uint32_t>(y1 - y0)}};
          vkCmdSetScissor(c, 0, 1, &scissor);
          vkCmdBindDescriptorSets(c, VK_PIPELINE_BIND_POINT_GRAPHICS, s.pipeline_layout, 0, 1, &texture->second.set, 0,
                                  nullptr);
          vkCmdDrawIndexed(c, cmd.ElemCount, 1, index_base + cmd.IdxOffset,
                           static_cast<std::int32_t>(vertex_base + cmd.VtxOffset), 0);
        }
        vertex_base += static_cast<std::uint32_t>(list->VtxBuffer.Size);
        index_base += static_cast<std::uint32_t>(list->IdxBuffer.Size);
      }
    }
    vkCmdEndRenderPass(c);
  });
}

WindowImage VulkanPainter::read(const PixelBox& box) {
  State& s = *state_;
  WindowImage image = image_for(box);
  if (image.rgba.empty() || !s.picture.image) return image;
  const VkDeviceSize size = image.rgba.size();
  if (!s.fit(s.readback, size, VK_BUFFER_USAGE_TRANSFER_DST_BIT)) return image;
  const bool copied = s.run([&](VkCommandBuffer c) {
    VkBufferImageCopy region{};
    region.imageSubresource = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 0, 1};
    region.imageOffset = {box.x0, box.y0, 0};
    region.imageExtent = {image.width, image.height, 1};
    vkCmdCopyImageToBuffer(c, s.picture.image, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL, s.readback.buffer, 1, &region);
  });
  if (!copied) return image;
  std::memcpy(image.rgba.data(), s.readback.mapped, image.rgba.size());
  // The window has no transparency.
  for (std::size_t i = 3; i < image.rgba.size(); i += 4) image.rgba[i] = 255;
  return image;
}

void VulkanPainter::present() {
  State& s = *state_;
  if (!s.picture.image) return;
  int width = 0;
  int height = 0;
  glfwGetFramebufferSize(s.window, &width, &height);
  if (s.swapchain_stale || !s.swapchain || static_cast<std::uint32_t>(width) != s.swap_extent.width ||
      static_cast<std::uint32_t>(height) != s.swap_extent.height) {
    if (!s.make_swapchain()) return;
  }
  std::uint32_t index = 0;
  VkResult acquired = vkAcquireNextImageKHR(s.device, s.swapchain, UINT64_MAX, s.acquired, VK_NULL_HANDLE, &index);
  if (acquired == VK_ERROR_OUT_OF_DATE_KHR) {
    if (!s.make_swapchain()) return;
    acquired = vkAcquireNextImageKHR(s.device, s.swapchain, UINT64_MAX, s.acquired, VK_NULL_HANDLE, &index);
  }
  if (acquired != VK_SUCCESS && acquired != VK_SUBOPTIMAL_KHR) return;
  const VkImage target = s.swap_images[index];
  s.run(
      [&](VkCommandBuffer c) {
        barrier(c, target, VK_IMAGE_LAYOUT_UNDEFINED, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, 0,
                VK_ACCESS_TRANSFER_WRITE_BIT, VK_PIPELINE_STAGE_TRANSFER_BIT, VK_PIPELINE_STAGE_TRANSFER_BIT);
        // Pixel for pixel where the sizes agree; the blit also puts the
        // picture's channels in the swapchain's order.
        VkImageBlit blit{};
        blit.srcSubresource = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 0, 1};
        blit.srcOffsets[1] = {static_cast<std::int32_t>(s.picture.width), static_cast<std::int32_t>(s.picture.height),
                              1};
        blit.dstSubresource = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 0, 1};
        blit.dstOffsets[1] = {static_cast<std::int32_t>(s.swap_extent.width),
                              static_cast<std::int32_t>(s.swap_extent.height), 1};
        vkCmdBlitImage(c, s.picture.image, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL, target,
                       VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, 1, &blit, VK_FILTER_NEAREST);
        barrier(c, target, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, VK_IMAGE_LAYOUT_PRESENT_SRC_KHR,
                VK_ACCESS_TRANSFER_WRITE_BIT, 0, VK_PIPELINE_STAGE_TRANSFER_BIT, VK_PIPELINE_STAGE_BOTTOM_OF_PIPE_BIT);
      },
      s.acquired, s.copied);
  auto info = described<VkPresentInfoKHR>(VK_STRUCTURE_TYPE_PRESENT_INFO_KHR);
  info.waitSemaphoreCount = 1;
  info.pWaitSemaphores = &s.copied;
  info.swapchainCount = 1;
  info.pSwapchains = &s.swapchain;
  info.pImageIndices = &index;
  const VkResult shown = vkQueuePresentKHR(s.queue, &info);
  if (shown == VK_ERROR_OUT_OF_DATE_KHR || shown == VK_SUBOPTIMAL_KHR) s.swapchain_stale = true;
}

TextureId VulkanPainter::create_texture(std::uint32_t width, std::uint32_t height, std::span<const std::uint8_t> rgba) {
  State& s = *state_;
  if (width == 0 || height == 0 || rgba.size() != std::size_t{width} * height * 4) return 0;
  if (width > s.request.max_image_dimension_2d || height > s.request.max_image_dimension_2d) return 0;
  if (s.textures.size() >= kMaxTextures) return 0;
  Texture texture;
  if (!s.make_image(texture.image, width, height, VK_IMAGE_USAGE_SAMPLED_BIT | VK_IMAGE_USAGE_TRANSFER_DST_BIT)) {
    return 0;
  }
  Buffer staging;
  const bool staged = s.make_buffer(staging, rgba.size(), VK_BUFFER_USAGE_TRANSFER_SRC_BIT);
  if (staged) std::memcpy(staging.mapped, rgba.data(), rgba.size());
  const bool uploaded = staged && s.run([&](VkCommandBuffer c) {
    barrier(c, texture.image.image, VK_IMAGE_LAYOUT_UNDEFINED, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, 0,
            VK_ACCESS_TRANSFER_WRITE_BIT, VK_PIPELINE_STAGE_TOP_OF_PIPE_BIT, VK_PIPELINE_STAGE_TRANSFER_BIT);
    VkBufferImageCopy region{};
    region.imageSubresource = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 0, 1};
    region.imageExtent = {width, height, 1};
    vkCmdCopyBufferToImage(c, staging.buffer, texture.image.image, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, 1, &region);
    barrier(c, texture.image.image, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL,
            VK_ACCESS_TRANSFER_WRITE_BIT, VK_ACCESS_SHADER_READ_BIT, VK_PIPELINE_STAGE_TRANSFER_BIT,
            VK_PIPELINE_STAGE_FRAGMENT_SHADER_BIT);
  });
  s.destroy(staging);
  auto allocate = described<VkDescriptorSetAllocateInfo>(VK_STRUCTURE_TYPE_DESCRIPTOR_SET_ALLOCATE_INFO);
  allocate.descriptorPool = s.descriptor_pool;
  allocate.descriptorSetCount = 1;
  allocate.pSetLayouts = &s.set_layout;
  if (!uploaded || vkAllocateDescriptorSets(s.device, &allocate, &texture.set) != VK_SUCCESS) {
    s.destroy(texture.image);
    return 0;
  }
  VkDescriptorImageInfo picture{s.sampler, texture.image.view, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL};
  auto write = described<VkWriteDescriptorSet>(VK_STRUCTURE_TYPE_WRITE_DESCRIPTOR_SET);
  write.dstSet = texture.set;
  write.descriptorCount = 1;
  write.descriptorType = VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER;
  write.pImageInfo = &picture;
  vkUpdateDescriptorSets(s.device, 1, &write, 0, nullptr);
  const TextureId id = s.next_texture++;
  s.textures.emplace(id, texture);
  return id;
}

void VulkanPainter::destroy_texture(TextureId texture) {
  State& s = *state_;
  const auto found = s.textures.find(texture);
  if (found == s.textures.end()) return;
  // The last frame may still sample it: every step waited, so it is done.
  vkFreeDescriptorSets(s.device, s.descriptor_pool, 1, &found->second.set);
  s.destroy(found->second.image);
  s.textures.erase(found);
}

void VulkanPainter::upload_fonts(ImFontAtlas& atlas) {
  State& s = *state_;
  unsigned char* pixels = nullptr;
  int width = 0;
  int height = 0;
  atlas.GetTexDataAsRGBA32(&pixels, &width, &height);
  const auto w = static_cast<std::uint32_t>(width);
  const auto h = static_cast<std::uint32_t>(height);
  const TextureId made = create_texture(w, h, std::span<const std::uint8_t>(pixels, std::size_t{w} * h * 4));
  if (s.font) destroy_texture(s.font);
  s.font = made;
  atlas.SetTexID(reinterpret_cast<ImTextureID>(static_cast<std::uintptr_t>(made)));
}

std::string VulkanPainter::name() const {
  const State& s = *state_;
  return "vulkan; adapter: " + s.adapter.name + " (Vulkan, " + std::string(adapter_type_name(s.adapter.type)) +
         "); maxImageDimension2D: " + std::to_string(s.request.max_image_dimension_2d);
}

bool VulkanPainter::software() const { return state_->adapter.type == AdapterType::Cpu; }

}  // namespace vl::shell::detail
