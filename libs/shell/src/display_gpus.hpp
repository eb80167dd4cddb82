// The graphics devices that drive displays, read from the kernel's DRM
// devices: one entry per (vendor, device), and whether it drives the
// primary display. They steer which Vulkan device draws the window.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace vl::shell::detail {

struct DisplayGpu {
  std::uint32_t vendor = 0;
  std::uint32_t device = 0;
  bool primary = false;
  bool operator==(const DisplayGpu&) const = default;
};

// The PCI ids from a card's `vendor` and `device` texts ("0x10de\n"):
// hexadecimal with or without "0x", white space around; none unless both
// read.
std::optional<std::pair<std::uint32_t, std::uint32_t>> parse_pci_ids(std::string_view vendor, std::string_view device);

// One entry per (vendor, device): a second card of the same kind only adds
// its primary flag.
void add_display_gpu(std::vector<DisplayGpu>& list, std::uint32_t vendor, std::uint32_t device, bool primary);

// The cards under root (/sys/class/drm) with a connected connector; the
// one the firmware started the display on (boot_vga 1) drives the primary
// display.
std::vector<DisplayGpu> list_display_gpus(const std::filesystem::path& root = "/sys/class/drm");

}  // namespace vl::shell::detail
