/*
 * Paints ImGui draw data into an offscreen picture and copies that picture to the window. A
 * successful start comes first; draw then updates the picture, read copies a part of it back to
 * memory, and present blits it to a swapchain image. The picture outlives the frame, so it can be
 * redrawn in part and shown again. Work is recorded through the shared state's run, and later
 * steps rely on that work being finished when run returns. Draw commands name textures by id, so a
 * texture has to be created before the draw that uses it.
 */
#include "vulkan_painter.hpp"

#include <imgui.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "vulkan_state.hpp"

namespace vl::shell::detail {

VulkanPainter::VulkanPainter() : state_(std::make_unique<State>()) {}
VulkanPainter::~VulkanPainter() = default;

// Works its way from the loader to the swapchain and stops at the first failure, with a message
// that says what was lacking. Handles made by then stay in the state.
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
    // The handle has no defined value after a failure, and release destroys any instance that is
    // not null.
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
  // The second call may write fewer devices than the first one counted.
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
    // Takes the first family that can both draw and present, since one queue does both. If family
    // 0 only computes and family 1 does both, the result is 1.
    for (std::uint32_t i = 0; i < family_count && !family; ++i) {
      VkBool32 presents = VK_FALSE;
      vkGetPhysicalDeviceSurfaceSupportKHR(device, i, s.surface, &presents);
      if ((queue_families[i].queueFlags & VK_QUEUE_GRAPHICS_BIT) && presents) family = i;
    }
    // All three lists get an entry for each device, even one that cannot be used, so that one
    // index is valid in each of them and in devices. The last field tells select_adapter whether a
    // family was found; without one, the 0 pushed below is only a filler.
    adapters.push_back({properties.deviceName, properties.vendorID, properties.deviceID, type_of(properties.deviceType),
                        family.has_value()});
    families.push_back(family.value_or(0));
    max_sizes.push_back(properties.limits.maxImageDimension2D);
  }
  auto chosen = select_adapter(choice.displays, adapters);
  if (!chosen.ok()) return base::err(std::move(chosen).error());
  const std::size_t index = chosen.value();
  // Tested after the choice, so a chosen software device is an error and not a reason to try the
  // next adapter.
  if (!choice.software_allowed && adapters[index].type == AdapterType::Cpu) {
    return base::err("Vulkan: only the software device " + adapters[index].name +
                     " can draw here, and OpenGL draws on a graphics device");
  }
  s.physical = devices[index];
  s.adapter = adapters[index];
  s.queue_family = families[index];
  // create_texture and name take the largest image size from this request.
  s.request = device_request(DeviceRequest{}, max_sizes[index]);

  // The order matters: the pipeline and the swapchain are made on the device, so the device comes
  // first.
  if (auto made = s.make_device(); !made.ok()) return made;
  if (auto made = s.make_pipeline(); !made.ok()) return made;
  VkFormatProperties formats;
  vkGetPhysicalDeviceFormatProperties(s.physical, kPictureFormat, &formats);
  // present copies the picture with vkCmdBlitImage, which needs this feature of the source's
  // format.
  if (!(formats.optimalTilingFeatures & VK_FORMAT_FEATURE_BLIT_SRC_BIT)) {
    return base::err(std::string("Vulkan: the device cannot copy its pictures to the window"));
  }
  if (!s.make_swapchain()) return base::err(std::string("Vulkan: no swapchain for the window"));
  return base::ok_status<std::string>();
}

// Redraws the picture, or just the part inside only, and leaves the pixels outside that part as
// they were. Null data still clears the part. Nothing reaches the window until present.
void VulkanPainter::draw(ImDrawData* data, int width, int height, const std::optional<PixelBox>& only) {
  State& s = *state_;
  if (width <= 0 || height <= 0) return;
  const auto w = static_cast<std::uint32_t>(width);
  const auto h = static_cast<std::uint32_t>(height);
  // A new size means a new grey picture, so a partial draw straight after a resize leaves the rest
  // blank.
  if ((s.picture.width != w || s.picture.height != h) && !s.make_picture(w, h)) return;
  // Held to the picture: {-5, 10, 2000, 50} in 800 by 600 becomes {0, 10, 800, 50}. The clear and
  // scissor rectangles are built from this limit, and Vulkan allows neither a negative scissor
  // offset nor a clear outside the render area.
  const PixelBox limit = only ? PixelBox{std::max(only->x0, 0), std::max(only->y0, 0), std::min(only->x1, width),
                                         std::min(only->y1, height)}
                              : PixelBox{0, 0, width, height};
  if (limit.x1 <= limit.x0 || limit.y1 <= limit.y0) return;

  // The frame's vertices and indices, list after list.
  const std::size_t vertex_count = data ? static_cast<std::size_t>(data->TotalVtxCount) : 0;
  const std::size_t index_count = data ? static_cast<std::size_t>(data->TotalIdxCount) : 0;
  if (vertex_count > 0) {
    // The frame's data is written afresh each time, so it does no harm that fit drops the contents
    // when it grows a buffer.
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
    // Clearing this way touches only the limit, which is what keeps the rest of the picture in a
    // partial draw.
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
      // ImGui can be built with 16-bit or 32-bit indices, and the type has to match.
      vkCmdBindIndexBuffer(c, s.indices.buffer, 0,
                           sizeof(ImDrawIdx) == 2 ? VK_INDEX_TYPE_UINT16 : VK_INDEX_TYPE_UINT32);
      const ImVec2 scale = data->FramebufferScale;
      std::uint32_t vertex_base = 0;
      std::uint32_t index_base = 0;
      // Each list numbers its vertices and indices from 0, so the bases move them to where the
      // copy above put them. After a first list of 100 vertices and 150 indices, the second is
      // drawn with bases 100 and 150. Both loops must go through the lists in the same order.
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
          // Nothing would be drawn, and a negative size would turn into a huge one in the unsigned
          // casts below.
          if (x1 <= x0 || y1 <= y0) continue;
          const auto texture =
              s.textures.find(static_cast<TextureId>(reinterpret_cast<std::uintptr_t>(cmd.GetTexID())));
          // A command whose texture is gone is left out, as there is no descriptor set to bind for
          // it.
          if (texture == s.textures.end()) continue;
          const VkRect2D scissor{{x0, y0}, {static_cast<std::uint32_t>(x1 - x0), static_cast<std::uint32_t>(y1 - y0)}};
          vkCmdSetScissor(c, 0, 1, &scissor);
          vkCmdBindDescriptorSets(c, VK_PIPELINE_BIND_POINT_GRAPHICS, s.pipeline_layout, 0, 1, &texture->second.set, 0,
                                  nullptr);
          vkCmdDrawIndexed(c, cmd.ElemCount, 1, index_base + cmd.IdxOffset,
                           static_cast<std::int32_t>(vertex_base + cmd.VtxOffset), 0);
        }
        // Moves on by the whole list even if commands were skipped, because the whole list was
        // copied.
        vertex_base += static_cast<std::uint32_t>(list->VtxBuffer.Size);
        index_base += static_cast<std::uint32_t>(list->IdxBuffer.Size);
      }
    }
    vkCmdEndRenderPass(c);
  });
}

// The box has to lie inside the picture, since it goes into the copy as it is. If there is no
// picture or a step fails, the result is the image just as image_for made it.
WindowImage VulkanPainter::read(const PixelBox& box) {
  State& s = *state_;
  WindowImage image = image_for(box);
  if (image.rgba.empty() || !s.picture.image) return image;
  const VkDeviceSize size = image.rgba.size();
  // The buffer may be larger than asked for, so the copy to memory goes by the image's size and
  // not the buffer's.
  if (!s.fit(s.readback, size, VK_BUFFER_USAGE_TRANSFER_DST_BIT)) return image;
  const bool copied = s.run([&](VkCommandBuffer c) {
    // The row length and image height stay 0, which means tightly packed rows, the layout that
    // image.rgba has.
    VkBufferImageCopy region{};
    region.imageSubresource = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 0, 1};
    region.imageOffset = {box.x0, box.y0, 0};
    region.imageExtent = {image.width, image.height, 1};
    vkCmdCopyImageToBuffer(c, s.picture.image, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL, s.readback.buffer, 1, &region);
  });
  if (!copied) return image;
  // Read straight after run, which relies on the copy being finished by then.
  std::memcpy(image.rgba.data(), s.readback.mapped, image.rgba.size());
  // The window has no transparency.
  for (std::size_t i = 3; i < image.rgba.size(); i += 4) image.rgba[i] = 255;
  return image;
}

// Shows the picture as draw last left it. Two semaphores order the work: acquired holds the blit
// back until the swapchain image is free, and copied holds the presentation back until the blit is
// done.
void VulkanPainter::present() {
  State& s = *state_;
  if (!s.picture.image) return;
  int width = 0;
  int height = 0;
  glfwGetFramebufferSize(s.window, &width, &height);
  // Not every platform reports a resize as an out-of-date swapchain, so the sizes are compared as
  // well.
  if (s.swapchain_stale || !s.swapchain || static_cast<std::uint32_t>(width) != s.swap_extent.width ||
      static_cast<std::uint32_t>(height) != s.swap_extent.height) {
    // This fails while the window has no area, for example; the call then shows nothing and the
    // next one tries again.
    if (!s.make_swapchain()) return;
  }
  std::uint32_t index = 0;
  VkResult acquired = vkAcquireNextImageKHR(s.device, s.swapchain, UINT64_MAX, s.acquired, VK_NULL_HANDLE, &index);
  // An out-of-date swapchain hands out no image and does not signal the semaphore, so the same
  // semaphore can serve the second try. There is no third.
  if (acquired == VK_ERROR_OUT_OF_DATE_KHR) {
    if (!s.make_swapchain()) return;
    acquired = vkAcquireNextImageKHR(s.device, s.swapchain, UINT64_MAX, s.acquired, VK_NULL_HANDLE, &index);
  }
  // A suboptimal image has been acquired all the same and its semaphore will be signalled, so it
  // is used like any other.
  if (acquired != VK_SUCCESS && acquired != VK_SUBOPTIMAL_KHR) return;
  const VkImage target = s.swap_images[index];
  s.run(
      [&](VkCommandBuffer c) {
        // The image's old contents may be dropped, because the blit covers all of it.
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
        // Where the sizes differ, the picture is stretched: 800 by 600 onto 1600 by 1200 turns
        // each pixel into a block of 2 by 2.
        vkCmdBlitImage(c, s.picture.image, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL, target,
                       VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, 1, &blit, VK_FILTER_NEAREST);
        // No destination access is named, since the presentation waits on a semaphore and that
        // makes the writes visible to it.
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
  // The swapchain is remade at the next present, not here, since this frame has already been
  // handed over.
  if (shown == VK_ERROR_OUT_OF_DATE_KHR || shown == VK_SUBOPTIMAL_KHR) s.swapchain_stale = true;
}

// Uploads through a temporary buffer and returns 0 on failure. The id is given out last, when the
// image is filled and its descriptor set written, so draw finds only finished textures.
TextureId VulkanPainter::create_texture(std::uint32_t width, std::uint32_t height, std::span<const std::uint8_t> rgba) {
  State& s = *state_;
  // The exact size keeps both copies within their bounds: a 2 by 3 image needs 24 bytes.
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
  // Without a staging buffer nothing is recorded, as && stops before run.
  const bool uploaded = staged && s.run([&](VkCommandBuffer c) {
    barrier(c, texture.image.image, VK_IMAGE_LAYOUT_UNDEFINED, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, 0,
            VK_ACCESS_TRANSFER_WRITE_BIT, VK_PIPELINE_STAGE_TOP_OF_PIPE_BIT, VK_PIPELINE_STAGE_TRANSFER_BIT);
    VkBufferImageCopy region{};
    region.imageSubresource = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 0, 1};
    region.imageExtent = {width, height, 1};
    vkCmdCopyBufferToImage(c, staging.buffer, texture.image.image, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, 1, &region);
    // Draws sample the image in this layout, and the descriptor written below has to name the same
    // one.
    barrier(c, texture.image.image, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL,
            VK_ACCESS_TRANSFER_WRITE_BIT, VK_ACCESS_SHADER_READ_BIT, VK_PIPELINE_STAGE_TRANSFER_BIT,
            VK_PIPELINE_STAGE_FRAGMENT_SHADER_BIT);
  });
  // Relies on run having waited for the copy. It is also right after a failed make_buffer, as
  // destroy skips null handles.
  s.destroy(staging);
  auto allocate = described<VkDescriptorSetAllocateInfo>(VK_STRUCTURE_TYPE_DESCRIPTOR_SET_ALLOCATE_INFO);
  allocate.descriptorPool = s.descriptor_pool;
  allocate.descriptorSetCount = 1;
  allocate.pSetLayouts = &s.set_layout;
  // No set is allocated unless the upload worked, so the image is all there is to give back here.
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
  // Ids count up and are not taken back by destroy_texture, so an old id does not come to mean a
  // newer texture.
  const TextureId id = s.next_texture++;
  s.textures.emplace(id, texture);
  return id;
}

// An id that is unknown or already destroyed is ignored.
void VulkanPainter::destroy_texture(TextureId texture) {
  State& s = *state_;
  const auto found = s.textures.find(texture);
  if (found == s.textures.end()) return;
  // The last frame may still sample it: every step waited, so it is done.
  vkFreeDescriptorSets(s.device, s.descriptor_pool, 1, &found->second.set);
  s.destroy(found->second.image);
  s.textures.erase(found);
}

// Puts the atlas into a texture of its own and gives the atlas that id, which ImGui then writes
// into its draw commands.
void VulkanPainter::upload_fonts(ImFontAtlas& atlas) {
  State& s = *state_;
  unsigned char* pixels = nullptr;
  int width = 0;
  int height = 0;
  atlas.GetTexDataAsRGBA32(&pixels, &width, &height);
  const auto w = static_cast<std::uint32_t>(width);
  const auto h = static_cast<std::uint32_t>(height);
  // Made before the old font texture is destroyed, so for a moment both count towards
  // kMaxTextures. If this fails, the old texture still goes and the atlas carries 0.
  const TextureId made = create_texture(w, h, std::span<const std::uint8_t>(pixels, std::size_t{w} * h * 4));
  if (s.font) destroy_texture(s.font);
  s.font = made;
  atlas.SetTexID(reinterpret_cast<ImTextureID>(static_cast<std::uintptr_t>(made)));
}

// Reports the adapter and the limit that start stored, so it has a meaning only after start. With
// a limit of 16384 the text ends in "maxImageDimension2D: 16384".
std::string VulkanPainter::name() const {
  const State& s = *state_;
  return "vulkan; adapter: " + s.adapter.name + " (Vulkan, " + std::string(adapter_type_name(s.adapter.type)) +
         "); maxImageDimension2D: " + std::to_string(s.request.max_image_dimension_2d);
}

// True only if start chose a software device and the caller's choice allowed one, because start
// stores the adapter after that test.
bool VulkanPainter::software() const { return state_->adapter.type == AdapterType::Cpu; }

}  // namespace vl::shell::detail
