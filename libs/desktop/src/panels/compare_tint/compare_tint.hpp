// The compare highlights over the new document's pages: each changed area
// of the comparison shown, tinted in its kind's colour where the page is
// on screen.
#pragma once

#include <memory>

#include "desktop/core/panel_unit.hpp"
#include "desktop/models/compare_state.hpp"

namespace vl::desktop {

class CompareTint final : public PanelUnit {
 public:
  explicit CompareTint(std::shared_ptr<const compare_ui::CompareSession> session) : session_(std::move(session)) {}
  std::string_view id() const override { return "panel.compare_tint"; }
  Slot slot() const override { return Slot::Overlay; }
  std::string_view key() const override { return "compare_tint"; }
  std::string_view title() const override { return "Compare highlights"; }
  void draw(Ctx& ctx, canvas::Rect area) override;

 private:
  std::shared_ptr<const compare_ui::CompareSession> session_;
};

}  // namespace vl::desktop
