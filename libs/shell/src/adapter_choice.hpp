// Which of the Vulkan devices draws the window: one that can present to
// it, that drives a display (the primary one first), and then by kind,
// integrated before discrete unless the displays say otherwise; a software
// device only when nothing else can draw. And what is asked of the device
// chosen.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "base/result.hpp"
#include "display_gpus.hpp"

namespace vl::shell::detail {

inline constexpr std::string_view kNoGpu = "no GPU can draw to this window";

enum class AdapterType { Other, Integrated, Discrete, Virtual, Cpu };

struct Adapter {
  std::string name;
  std::uint32_t vendor = 0;
  std::uint32_t device = 0;
  AdapterType type = AdapterType::Other;
  bool presents = true;  // can show pictures on the window's surface
};

// The kind as the log spells it: "IntegratedGpu", "Cpu", …
std::string_view adapter_type_name(AdapterType type);

// Compared in order, smaller first: missing from the displays, not driving
// the primary display, the rank of its kind.
using AdapterKey = std::array<int, 3>;
AdapterKey adapter_key(std::span<const DisplayGpu> displays, const Adapter& adapter);

// The index of the device to draw with among those offered, logged as
// "drawing on {name} (Vulkan, {type})"; kNoGpu when none can present.
base::Result<std::size_t, std::string> select_adapter(std::span<const DisplayGpu> displays,
                                                      std::span<const Adapter> adapters);

// What the painter asks of its device: images up to this size a side.
struct DeviceRequest {
  std::uint32_t max_image_dimension_2d = 8192;
};
// The request with its image size set to what the device offers.
DeviceRequest device_request(DeviceRequest inner, std::uint32_t device_max_image_dimension_2d);

}  // namespace vl::shell::detail
