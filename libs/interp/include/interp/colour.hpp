// interp::Colour: a colour of the page content converted to sRGB, with its
// opacity, as devices receive it.
#pragma once

#include <array>
#include <cstdint>

namespace vl::interp {

// Channels and alpha in 0..1 (the interpreter clamps them).
struct Colour {
  float r = 0;
  float g = 0;
  float b = 0;
  float alpha = 1;

  // Each channel quantised to 8 bits: clamp(255 × c + 0.5, 0, 255), truncated.
  std::array<std::uint8_t, 4> rgba8() const;

  bool operator==(const Colour&) const = default;
};

}  // namespace vl::interp
