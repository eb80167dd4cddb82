// The Inspector's Search tab: a query box and the two find options over
// the document view's search, which the floating find bar shares (the bar
// hides while the tab shows it), the search's progress, and every match
// listed under its page with the words around it. A click goes to the
// match. The matching runs where the find bar's does, page by page as the
// render workers hand the texts over; the tab never waits for it. Closing
// the tab ends its search, as closing the find bar does.
#pragma once

#include <cstddef>
#include <optional>

#include "desktop/canvas/find_bar.hpp"
#include "desktop/core/inspector_tab.hpp"

namespace vl::desktop {

class SearchPanel final : public InspectorTab {
 public:
  std::string_view id() const override { return "panel.search"; }
  void attach(CommandTable& commands, Requests& requests) override;
  RightPanel tab() const override { return RightPanel::Search; }
  void above_body(Ctx& ctx, TabFrame& frame, InspectorRequests& requests) override;
  void body(Ctx& ctx, TabFrame& frame, InspectorRequests& requests) override;
  void after(Ctx& ctx, TabFrame& frame) override;
  void upkeep(Ctx& ctx) override;

 private:
  // What the box and options edit while the view has no search (the tab
  // chosen without a command, or the search closed on the canvas): the
  // view takes it over once something is typed or ticked.
  canvas::FindBar draft_;
  // The match whose row was clicked this frame.
  std::optional<std::size_t> clicked_;
  // The document whose search the tab showed last, while the tab is open.
  std::optional<engine::DocumentId> shown_;
};

}  // namespace vl::desktop
