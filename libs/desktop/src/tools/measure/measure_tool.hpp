// The measuring tool: the "measure." commands open the measuring panel and
// pick a tool afresh; over a page it takes the vertices clicked, snapped to
// the drawing, and draws the path and the live reading. What it measures
// lives on the view (DocView::measure), which the panel reads too.
#pragma once

#include "desktop/core/page_tool.hpp"

namespace vl::desktop {

class MeasureTool final : public PageToolUnit {
 public:
  std::string_view id() const override { return "tool.measure"; }
  void attach(CommandTable& commands, Requests& requests) override;
  std::span<const QuickToolTag> tags() const override;
  int priority() const override { return 10; }
  bool pointer(PageCtx& page) override;
  // A "measure." id: opens the measuring panel, and a tool's key
  // ("measure.area", "measure.calibrate") makes that tool current afresh.
  // False for any other id.
  static bool run(Ctx& ctx, std::string_view id);
};

}  // namespace vl::desktop
