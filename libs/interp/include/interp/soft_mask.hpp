// interp::SoftMask: a soft mask from a graphics state's /SMask, as devices
// receive it: its identity, kind, backdrop and transfer, and the group that
// draws it.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "interp/colour.hpp"

namespace vl::interp {

class Device;

class SoftMask {
 public:
  enum class Kind { Alpha, Luminosity };

  virtual ~SoftMask() = default;

  // Equal identities draw equal masks (same group, transform, kind,
  // backdrop and transfer): devices may keep rendered masks by it.
  std::array<std::uint64_t, 2> identity{};
  Kind kind = Kind::Alpha;
  // The backdrop colour (/BC) in sRGB; black when absent.
  Colour backdrop{0, 0, 0, 1};
  // The transfer function (/TR) sampled at v / 255 for v in 0..255 and
  // quantised; none for the identity.
  std::optional<std::array<std::uint8_t, 256>> transfer;

  // Draws the mask's group into device with the transform that was current
  // when the mask was set.
  virtual void run(Device& device) const = 0;
};

}  // namespace vl::interp
