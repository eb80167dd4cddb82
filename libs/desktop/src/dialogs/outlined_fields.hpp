// Text fields drawn while it lives have a filled, outlined box, so that a
// dialog's fields show where they are on its white ground.
#pragma once

#include "desktop/palette.hpp"

namespace vl::desktop {

class OutlinedFields {
 public:
  explicit OutlinedFields(const theme::Palette& palette);
  ~OutlinedFields();
  OutlinedFields(const OutlinedFields&) = delete;
  OutlinedFields& operator=(const OutlinedFields&) = delete;
};

}  // namespace vl::desktop
