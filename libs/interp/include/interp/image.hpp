// interp::Image: an image XObject or inline image as devices receive it.
#pragma once

#include <cstdint>

#include "interp/paint.hpp"

namespace vl::interp {

// The interpreter owns images; a device uses one only during the call that
// handed it over. The transform given with it maps the image's pixel grid
// (0..width, 0..height, y down) to device space.
class Image {
 public:
  virtual ~Image() = default;

  std::uint32_t width = 0;
  std::uint32_t height = 0;
  int bits_per_component = 8;
  int components = 1;      // of its colour space (1 for a stencil mask)
  bool is_mask = false;    // a stencil mask painted with the fill paint
  bool interpolate = false;
  bool has_alpha = false;  // a soft mask, a mask image or a colour-key mask
  bool is_inline = false;
  // Opacity of the image (the fill alpha).
  float alpha = 1;
  // Stencil masks: the fill paint they are painted with.
  const Paint* paint = nullptr;
};

}  // namespace vl::interp
