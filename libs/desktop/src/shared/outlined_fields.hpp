// Text fields drawn while it lives have a filled, outlined box, so that a
// dialog's fields show where they are on its white ground (or, given
// another fill, on a ground of the palette's hover fill).
#pragma once

#include "desktop/palette.hpp"

namespace vl::desktop {

class OutlinedFields {
 public:
  explicit OutlinedFields(const theme::Palette& palette) : OutlinedFields(palette, palette.hover_fill) {}
  OutlinedFields(const theme::Palette& palette, const theme::Colour& fill);
  ~OutlinedFields();
  OutlinedFields(const OutlinedFields&) = delete;
  OutlinedFields& operator=(const OutlinedFields&) = delete;
};

}  // namespace vl::desktop
