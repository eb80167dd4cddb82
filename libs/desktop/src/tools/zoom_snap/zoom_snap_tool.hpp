// The zoom and snapshot tools: fitting the view to the inked part of the
// page, zooming to a dragged rectangle or one step at a click, and
// copying a dragged area as an image. Picked by their commands; neither
// changes a document.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "base/result.hpp"
#include "desktop/core/page_tool.hpp"
#include "desktop/core/per_document.hpp"
#include "zoom_snap.hpp"

namespace vl::desktop {

class ZoomSnapTool final : public PageToolUnit {
 public:
  std::string_view id() const override { return "tool.zoom_snap"; }
  void attach(CommandTable& commands, Requests& requests) override;
  std::span<const QuickToolTag> tags() const override;
  int priority() const override { return 15; }
  bool pointer(PageCtx& page) override;
  // The drag or click the pointer ended with, taken as the current tool
  // asks; the marquee let go once neither tool is current.
  void after_canvas(Ctx& ctx, DocView& view) override;
  void document_closed(engine::DocumentId document) override { marquees_.forget(document); }
  std::size_t documents_kept() const override { return marquees_.size(); }
  void upkeep(Ctx& ctx) override;

  // Zooms the view to the inked part of its current page, or to the
  // page's width when the page is blank; the render's failure, or "no
  // document".
  base::Status<std::string> fit_visible(Ctx& ctx, DocView& view);
  void on_page_drag(Ctx& ctx, DocView& view, const zoom_snap::PageDrag& drag);
  // Renders the area (page units) at the view's zoom on screen, puts it on
  // the clipboard and keeps it as the last snapshot, also when the
  // clipboard refuses it; its width and height, or why not.
  base::Result<std::array<std::uint32_t, 2>, std::string> take_snapshot(Ctx& ctx, const DocView& view,
                                                                        std::uint64_t page, const canvas::Rect& area);
  const std::optional<zoom_snap::Snapshot>& last_snapshot() const { return last_snapshot_; }

 private:
  // The marquee while dragged, and the drag or click it ended with.
  struct Marquee {
    std::optional<zoom_snap::Marquee> shape;
    std::optional<zoom_snap::PageDrag> ended;
  };
  PerDocument<Marquee> marquees_;
  std::optional<zoom_snap::Snapshot> last_snapshot_;
  // The window's pixels per point as of the last frame.
  float pixels_per_point_ = 2;
};

}  // namespace vl::desktop
