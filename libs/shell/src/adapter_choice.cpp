/*
 * Ranks the Vulkan devices offered for the window and picks one. Each device that can present gets
 * a three-part key from the displays it drives and its kind, and the smallest key wins. The result
 * is an index into the caller's list, so that list must keep its order until the index is used.
 */
#include "adapter_choice.hpp"

#include <algorithm>

#include "base/log.hpp"

namespace vl::shell::detail {
namespace {

constexpr const char* kLogTarget = "vellarin";

// Matches by vendor and device id, first entry found; the pointer is into the caller's span and
// lives no longer than it.
const DisplayGpu* shown_by(std::span<const DisplayGpu> displays, const Adapter& adapter) {
  const auto found = std::find_if(displays.begin(), displays.end(), [&adapter](const DisplayGpu& gpu) {
    return gpu.vendor == adapter.vendor && gpu.device == adapter.device;
  });
  return found == displays.end() ? nullptr : &*found;
}

}  // namespace

std::string_view adapter_type_name(AdapterType type) {
  switch (type) {
    case AdapterType::Integrated: return "IntegratedGpu";
    case AdapterType::Discrete: return "DiscreteGpu";
    case AdapterType::Virtual: return "VirtualGpu";
    case AdapterType::Cpu: return "Cpu";
    case AdapterType::Other: break;
  }
  return "Other";
}

AdapterKey adapter_key(std::span<const DisplayGpu> displays, const Adapter& adapter) {
  // Several displays and none known as primary: the discrete card among
  // them is taken to be what they are for.
  const bool discrete_first = displays.size() > 1 && std::none_of(displays.begin(), displays.end(),
                                                                  [](const DisplayGpu& gpu) { return gpu.primary; });
  const DisplayGpu* shown = shown_by(displays, adapter);
  // With two displays, neither primary, a discrete card driving one gets {0, 1, 0} and beats an
  // integrated one's {0, 1, 1}; otherwise discrete ranks 2 and loses that tie.
  int rank = 3;
  switch (adapter.type) {
    case AdapterType::Discrete: rank = shown && discrete_first ? 0 : 2; break;
    case AdapterType::Integrated: rank = 1; break;
    case AdapterType::Other: rank = 3; break;
    case AdapterType::Virtual: rank = 4; break;
    case AdapterType::Cpu: rank = 5; break;
  }
  return {shown ? 0 : 1, shown && shown->primary ? 0 : 1, rank};
}

base::Result<std::size_t, std::string> select_adapter(std::span<const DisplayGpu> displays,
                                                      std::span<const Adapter> adapters) {
  std::optional<std::size_t> best;
  AdapterKey best_key{};
  for (std::size_t i = 0; i < adapters.size(); ++i) {
    if (!adapters[i].presents) continue;
    const AdapterKey key = adapter_key(displays, adapters[i]);
    // The test of best comes first because the initial key, all zeros, would beat every real one.
    // Strictly less keeps the earlier device on equal keys.
    if (!best || key < best_key) {
      best = i;
      best_key = key;
    }
  }
  if (!best) {
    VL_LOG(Warn, kLogTarget, kNoGpu << "; " << adapters.size() << " were considered");
    return base::err(std::string(kNoGpu));
  }
  const Adapter& chosen = adapters[*best];
  VL_LOG(Info, kLogTarget, "drawing on " << chosen.name << " (Vulkan, " << adapter_type_name(chosen.type) << ")");
  return *best;
}

DeviceRequest device_request(DeviceRequest inner, std::uint32_t device_max_image_dimension_2d) {
  // Replaces the requested size whether the device offers more or less.
  inner.max_image_dimension_2d = device_max_image_dimension_2d;
  return inner;
}

}  // namespace vl::shell::detail
