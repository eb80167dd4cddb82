// automation::ToolContent: one item of a tool's result list. Ordinary tools
// answer with one JSON item; page renders and previews with an image.
#pragma once

#include <cstdint>
#include <variant>

#include <nlohmann/json.hpp>

#include "base/bytes.hpp"

namespace vl::automation {

struct ImageContent {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  base::ByteVec png;  // a complete PNG file

  bool operator==(const ImageContent&) const = default;
};

using ToolContent = std::variant<nlohmann::json, ImageContent>;

}  // namespace vl::automation
