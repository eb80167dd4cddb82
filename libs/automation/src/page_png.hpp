// Rendered pixels as the PNG picture of an image result item.
#pragma once

#include <cstdint>

#include "automation/session.hpp"
#include "automation/tool_content.hpp"
#include "base/bytes.hpp"

namespace vl::automation {

// Premultiplied RGBA as a PNG with straight alpha (colour type RGBA, 8
// bits); the writer's error is Failed.
ToolRead<ImageContent> encode_png(std::uint32_t width, std::uint32_t height, base::ByteSpan rgba);

}  // namespace vl::automation
