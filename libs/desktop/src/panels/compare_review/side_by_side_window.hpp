// The side-by-side review of a comparison: page i of the older document
// beside page i of the newer one at one shared zoom, the text changes
// tinted on both, page pairs stepped through with the buttons. The two
// previews are rendered only when the pair changes and kept as textures.
#pragma once

#include <memory>

#include "desktop/core/panel_unit.hpp"
#include "desktop/models/compare_state.hpp"

namespace vl::desktop {

class SideBySideWindow final : public PanelUnit {
 public:
  explicit SideBySideWindow(std::shared_ptr<compare_ui::CompareSession> session) : session_(std::move(session)) {}
  std::string_view id() const override { return "panel.compare_review"; }
  Slot slot() const override { return Slot::Overlay; }
  std::string_view key() const override { return "compare_review"; }
  std::string_view title() const override { return "Side-by-side comparison"; }
  // "compare-side-by-side" on or off shows the last comparison's review
  // here, or not.
  void attach_settings(SettingTable& settings) override;
  void draw(Ctx& ctx, canvas::Rect area) override;

 private:
  std::shared_ptr<compare_ui::CompareSession> session_;
};

}  // namespace vl::desktop
