// The centre while no tab is active and the combine view is not open: the
// workspace's background, which the panel host paints.
#pragma once

#include "desktop/core/panel_unit.hpp"

namespace vl::desktop {

class HomeView final : public PanelUnit {
 public:
  std::string_view id() const override { return "view.home"; }
  Slot slot() const override { return Slot::Centre; }
  std::string_view key() const override { return "home"; }
  std::string_view title() const override { return "Home"; }
  void draw(Ctx&, canvas::Rect) override {}
};

}  // namespace vl::desktop
