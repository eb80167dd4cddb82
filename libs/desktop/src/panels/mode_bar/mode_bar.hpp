// The mode bar under the title strip: the main menu (its five names, or one
// "Menu" button where they and the modes don't fit), the five workspace
// modes (the last of them in a menu of their own where they don't all
// fit), the box that opens the command palette and the quick actions
// Print, Save and Document properties.
#pragma once

#include "desktop/core/bar_unit.hpp"

namespace vl::desktop {

class ModeBar final : public BarUnit {
 public:
  std::string_view id() const override { return "panel.mode_bar"; }
  std::string_view key() const override { return "mode_bar"; }
  std::string_view title() const override { return "Modes"; }
  Edge edge() const override { return Edge::Top; }
  // Read mode, in and out again.
  void attach(CommandTable& commands, Requests& requests) override;
  float thickness(const Ctx& ctx) const override;
  void draw(Ctx& ctx, canvas::Rect area) override;

 private:
  // The button after the first shown modes whose menu lists the rest
  // (bar_bottom: where the menu opens); where it ends.
  float more_modes(Ctx& ctx, std::size_t shown, float middle, float bar_bottom);

  // Widths the last frames measured: the menus drawn in full (points, so
  // that a new interface scale keeps it), and the modes (pixels).
  float menus_width_ = 0;
  float modes_width_ = 0;
  float menu_width_ = 0;  // the rest's menu, when last drawn
};

}  // namespace vl::desktop
