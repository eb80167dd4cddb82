// The title strip along the top of the window: Home, one tab per open
// document (its name, the unsaved mark, a close button), scroll arrows
// when the tabs do not fit even capped, Open, and at the right end the
// keyboard shortcuts and the display theme. GLFW draws the system's own
// title bar above it, so the strip neither moves nor maximises the window.
#pragma once

#include <optional>
#include <string>

#include "desktop/core/bar_unit.hpp"
#include "desktop/models/tab_layout.hpp"

namespace vl::desktop {

class TabStrip final : public BarUnit {
 public:
  std::string_view id() const override { return "panel.tab_strip"; }
  std::string_view key() const override { return "tab_strip"; }
  std::string_view title() const override { return "Documents"; }
  void attach(CommandTable& commands, Requests& requests) override;
  Edge edge() const override { return Edge::Top; }
  float thickness(const Ctx& ctx) const override;
  void draw(Ctx& ctx, canvas::Rect area) override;

 private:
  tab_layout::Scroll scroll_;       // window points at the scale in effect
  std::optional<float> scroll_to_;  // an arrow's, for the next frame
  // What was active among how many tabs last frame: a change scrolls the
  // active tab into view.
  std::optional<std::pair<std::optional<std::size_t>, std::size_t>> seen_;
};

}  // namespace vl::desktop
