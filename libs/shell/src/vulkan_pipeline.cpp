// The Vulkan painter's pipeline: the render pass over the picture, the
// shaders compiled into the program, the layout of a texture's descriptor
// and the sampler and descriptor pool the textures are drawn through.
#include <imgui.h>

#include <cstddef>

#include "vulkan_state.hpp"
// The shaders as SPIR-V arrays of the uint32_t Vulkan's header declares.
#include "painter_frag.h"
#include "painter_vert.h"

namespace vl::shell::detail {

// Builds the fixed objects for drawing into the picture and keeps each handle in State as soon as
// it exists. The device must already be made, since each create call uses it. The render pass and
// the pipeline layout come before the pipeline, which takes both; the sampler and the pool need
// only the device. A step that fails returns its message at once and leaves the earlier handles in
// State rather than undoing them, while the two shader modules are local and freed here. The
// descriptions point at one another and at locals, which is enough because Vulkan reads them only
// during the create call.
base::Status<std::string> VulkanPainter::State::make_pipeline() {
  VkAttachmentDescription attachment{};
  attachment.format = kPictureFormat;
  attachment.samples = VK_SAMPLE_COUNT_1_BIT;
  // What earlier frames drew stays: a frame may draw only a part anew.
  attachment.loadOp = VK_ATTACHMENT_LOAD_OP_LOAD;
  attachment.storeOp = VK_ATTACHMENT_STORE_OP_STORE;
  attachment.stencilLoadOp = VK_ATTACHMENT_LOAD_OP_DONT_CARE;
  attachment.stencilStoreOp = VK_ATTACHMENT_STORE_OP_DONT_CARE;
  // Loading needs a real layout here: starting from UNDEFINED would let the device discard the old
  // pixels. The picture must therefore be in TRANSFER_SRC before a pass begins, and the pass
  // leaves it there again, ready to be copied from or drawn into by the next pass.
  attachment.initialLayout = VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL;
  attachment.finalLayout = VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL;
  // The 0 is an index into pAttachments. The pass itself moves the picture to this layout for the
  // subpass and back to finalLayout at its end.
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

  // A set holds a single texture with its sampler, so changing texture between draws means binding
  // another set.
  VkDescriptorSetLayoutBinding binding{};
  binding.binding = 0;
  binding.descriptorType = VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER;
  binding.descriptorCount = 1;
  binding.stageFlags = VK_SHADER_STAGE_FRAGMENT_BIT;
  auto set_info = described<VkDescriptorSetLayoutCreateInfo>(VK_STRUCTURE_TYPE_DESCRIPTOR_SET_LAYOUT_CREATE_INFO);
  set_info.bindingCount = 1;
  set_info.pBindings = &binding;
  // Sixteen bytes from offset 0, seen by the vertex stage alone; whatever pushes them must name
  // the same stage and range.
  VkPushConstantRange push{VK_SHADER_STAGE_VERTEX_BIT, 0, 4 * sizeof(float)};
  auto layout_info = described<VkPipelineLayoutCreateInfo>(VK_STRUCTURE_TYPE_PIPELINE_LAYOUT_CREATE_INFO);
  layout_info.setLayoutCount = 1;
  layout_info.pSetLayouts = &set_layout;
  layout_info.pushConstantRangeCount = 1;
  layout_info.pPushConstantRanges = &push;
  // The order of the two calls matters: layout_info points at the set_layout member, which is
  // still null until the first call fills it. The || runs the second call only once the first has
  // succeeded.
  if (vkCreateDescriptorSetLayout(device, &set_info, nullptr, &set_layout) != VK_SUCCESS ||
      vkCreatePipelineLayout(device, &layout_info, nullptr, &pipeline_layout) != VK_SUCCESS) {
    return base::err(std::string("Vulkan: no pipeline layout"));
  }

  VkShaderModule vertex = VK_NULL_HANDLE;
  VkShaderModule fragment = VK_NULL_HANDLE;
  auto module = described<VkShaderModuleCreateInfo>(VK_STRUCTURE_TYPE_SHADER_MODULE_CREATE_INFO);
  // codeSize counts bytes, not words, so sizeof needs the whole array; a pointer in its place
  // would give only the pointer's size.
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
  // The first number of each entry is the shader's input location, so the order must match the
  // vertex shader. The colour is four packed bytes that UNORM turns into floats from 0 to 1: a
  // byte of 255 arrives as 1.0 and 51 as 0.2.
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
  // Only the counts are given, as the rectangles themselves are dynamic state.
  viewport.viewportCount = 1;
  viewport.scissorCount = 1;
  auto raster =
      described<VkPipelineRasterizationStateCreateInfo>(VK_STRUCTURE_TYPE_PIPELINE_RASTERIZATION_STATE_CREATE_INFO);
  raster.polygonMode = VK_POLYGON_MODE_FILL;
  // Triangles are drawn whichever way they wind, so frontFace has no effect on what is shown.
  raster.cullMode = VK_CULL_MODE_NONE;
  raster.frontFace = VK_FRONT_FACE_COUNTER_CLOCKWISE;
  // The zero left by described() would be invalid: without the wideLines feature the width must be
  // 1.0.
  raster.lineWidth = 1.0f;
  auto multisample =
      described<VkPipelineMultisampleStateCreateInfo>(VK_STRUCTURE_TYPE_PIPELINE_MULTISAMPLE_STATE_CREATE_INFO);
  multisample.rasterizationSamples = VK_SAMPLE_COUNT_1_BIT;
  // As the OpenGL renderer blends.
  VkPipelineColorBlendAttachmentState blend{};
  blend.blendEnable = VK_TRUE;
  // Colour is weighted by the source's alpha: 1.0 at alpha 0.5 over 0.2 gives 0.5 + 0.1 = 0.6.
  // Alpha takes the source whole, so 0.5 over an opaque 1.0 gives 0.5 + 0.5 = 1.0 and an opaque
  // picture stays opaque.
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
  // Both must be set in the command buffer before drawing; in return, a new window size or clip
  // rectangle needs no new pipeline.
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
  // A module that failed stops the && before the pipeline is tried, so no null module reaches it.
  const bool made = vertex_made && fragment_made &&
                    vkCreateGraphicsPipelines(device, VK_NULL_HANDLE, 1, &info, nullptr, &pipeline) == VK_SUCCESS;
  // The modules are needed only while the pipeline is created, so they go on success and failure
  // alike, before the error return.
  if (vertex) vkDestroyShaderModule(device, vertex, nullptr);
  if (fragment) vkDestroyShaderModule(device, fragment, nullptr);
  if (!made) return base::err(std::string("Vulkan: the shaders did not load"));

  auto sampler_info = described<VkSamplerCreateInfo>(VK_STRUCTURE_TYPE_SAMPLER_CREATE_INFO);
  sampler_info.magFilter = VK_FILTER_LINEAR;
  sampler_info.minFilter = VK_FILTER_LINEAR;
  sampler_info.mipmapMode = VK_SAMPLER_MIPMAP_MODE_NEAREST;
  // Zero would mean REPEAT, where linear filtering at one edge of a texture mixes in texels from
  // the opposite edge.
  sampler_info.addressModeU = VK_SAMPLER_ADDRESS_MODE_CLAMP_TO_EDGE;
  sampler_info.addressModeV = VK_SAMPLER_ADDRESS_MODE_CLAMP_TO_EDGE;
  sampler_info.addressModeW = VK_SAMPLER_ADDRESS_MODE_CLAMP_TO_EDGE;
  // With NEAREST mipmap mode a level of up to 0.25 still rounds to 0, so only the base image is
  // read, yet the range above 0 lets minFilter apply when a texture is shrunk.
  sampler_info.maxLod = 0.25f;
  VkDescriptorPoolSize pool_size{VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER, kMaxTextures};
  auto pool = described<VkDescriptorPoolCreateInfo>(VK_STRUCTURE_TYPE_DESCRIPTOR_POOL_CREATE_INFO);
  // Lets a single set be given back when its texture goes; without the flag sets could only be
  // returned by resetting the whole pool.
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

}  // namespace vl::shell::detail
