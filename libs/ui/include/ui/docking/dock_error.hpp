// The error of every failing dock layout query and edit; each kind has one
// fixed message, its text form.
#pragma once

#include <cstdint>
#include <string_view>

namespace vl::ui::docking {

enum class DockError : std::uint8_t {
  LimitExceeded,
  DuplicatePanel,
  PanelNotFound,
  DestinationMissing,
  ActiveOutOfBounds,
  InvalidGeometry,
  UnsupportedPlacement,
  NotPermitted,
};

std::string_view message(DockError e);

}  // namespace vl::ui::docking
