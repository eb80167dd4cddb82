// A bar along an edge of the window (the title strip, the mode bar, the
// navigation rail). The panel host draws the bars before the docked panels,
// in the order they were registered, each in a strip it takes off what the
// bars before it left.
#pragma once

#include <cstdint>

#include "desktop/core/panel_unit.hpp"

namespace vl::desktop {

enum class Edge : std::uint8_t { Top, Left };

class BarUnit : public PanelUnit {
 public:
  Slot slot() const override { return Slot::Bar; }
  virtual Edge edge() const = 0;
  // Its height (top) or width (left) in points at 100 %; 0: hidden now.
  virtual float thickness(const Ctx& ctx) const = 0;
};

}  // namespace vl::desktop
