// The mode bar under the title strip: the main menu's button (drawn by the
// panel registered as (Slot::Bar, "menu") when there is one), the five
// workspace modes, the box that opens the command palette and the quick
// actions Print, Save and Document properties.
#pragma once

#include "desktop/core/bar_unit.hpp"

namespace vl::desktop {

class ModeBar final : public BarUnit {
 public:
  std::string_view id() const override { return "panel.mode_bar"; }
  std::string_view key() const override { return "mode_bar"; }
  std::string_view title() const override { return "Modes"; }
  Edge edge() const override { return Edge::Top; }
  float thickness(const Ctx& ctx) const override;
  void draw(Ctx& ctx, canvas::Rect area) override;
};

}  // namespace vl::desktop
