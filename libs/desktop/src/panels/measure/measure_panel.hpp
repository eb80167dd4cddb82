// The measuring panel in the tool panel's place: the tool choice, the
// reading of the measurement in progress, the label, snapping, the drawing
// scale with its calibration and viewport, the saved measurements and
// their export.
#pragma once

#include "desktop/core/panel_unit.hpp"

namespace vl::desktop {

class MeasurePanel final : public PanelUnit {
 public:
  std::string_view id() const override { return "panel.measure"; }
  void attach(CommandTable& commands, Requests& requests) override;
  Slot slot() const override { return Slot::Tools; }
  std::string_view key() const override { return "measure"; }
  std::string_view title() const override { return "Measure"; }
  void draw(Ctx& ctx, canvas::Rect area) override;
  // The active document's measurements as CSV: asks where to save
  // "measurements.csv", then "Saved measurements." or the write's error.
  // Measurements in a format the list can't read are left out, with a
  // notice of their count.
  static void export_measurements(Ctx& ctx);
};

}  // namespace vl::desktop
