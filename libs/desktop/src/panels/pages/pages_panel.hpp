// The Inspector's Pages tab: the active document's pages as one column of
// thumbnails. A click goes to the page (Shift and Ctrl pick pages), the
// context menu extracts, cuts, copies, pastes or deletes them, Delete and
// Escape act on the picked pages while the pointer is over the list, and
// dragging thumbnails reorders the pages. The picked pages are the ones
// the organise grid picks; the pictures come from the grid's cache.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "desktop/core/inspector_tab.hpp"
#include "desktop/core/per_document.hpp"
#include "desktop/models/organise_state.hpp"

namespace vl::desktop {

class PagesPanel final : public InspectorTab {
 public:
  std::string_view id() const override { return "panel.pages"; }
  void attach(CommandTable& commands, Requests& requests) override;
  RightPanel tab() const override { return RightPanel::Pages; }
  std::optional<std::size_t> count(const Ctx&, const TabFrame& frame) const override;
  // "{n} pages selected" from two picked pages on.
  std::string note(const Ctx&, const TabFrame& frame) const override;
  void body(Ctx& ctx, TabFrame& frame, InspectorRequests& requests) override;
  void after(Ctx& ctx, TabFrame& frame) override;
  bool keys(Ctx& ctx) override;
  void document_closed(engine::DocumentId id) override { followed_.forget(id); }
  std::size_t documents_kept() const override { return followed_.size(); }

  // The thumbnail width (points) in a list `available` points wide.
  static float card_width(float available);

 private:
  struct Drag {
    engine::DocumentId document = 0;
    std::vector<std::uint64_t> pages;  // ascending
  };
  void ask_delete(const TabFrame& frame, InspectorRequests& requests);
  void drop(Ctx& ctx, TabFrame& frame, const std::vector<canvas::Rect>& cells, InspectorRequests& requests);

  std::optional<Drag> drag_;
  // The menu's page action, left for the organise path after the frame.
  std::optional<organise::PageAction> action_;
  // Per document, the current page the list last showed: a change from
  // elsewhere (the canvas, a jump) brings that page's thumbnail into view.
  PerDocument<std::uint64_t> followed_;
  // The grid images the list lacked in the frame it was last drawn.
  std::vector<organise::GridWish> wished_;
  // Whether the pointer was over the list in the frame it was last drawn.
  int drawn_frame_ = -1;
  bool hovered_ = false;
};

}  // namespace vl::desktop
