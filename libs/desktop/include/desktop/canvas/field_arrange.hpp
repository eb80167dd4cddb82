// Arranging the form tool's picked fields against the field under the
// pointer: aligning edges or centres, spreading them evenly, giving them
// its width or height. Pure logic on the form's field records.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/edit.hpp"
#include "forms/field.hpp"

namespace vl::desktop::canvas {

enum class FieldArrangement : std::uint8_t {
  AlignLeft,
  AlignRight,
  AlignTop,
  AlignBottom,
  CentreHorizontally,
  CentreVertically,
  DistributeHorizontally,
  DistributeVertically,
  SameWidth,
  SameHeight,
  SameSize,
};

// One edit moving or resizing the first widget on a page of each picked
// field (the reference stays); none when the reference has no such widget,
// when spreading fewer than three fields, or when nothing would move.
std::optional<engine::Edit> arrange_fields_edit(const std::string& reference, std::span<const forms::Field> fields,
                                                const std::vector<std::string>& selected, FieldArrangement how);

}  // namespace vl::desktop::canvas
