// The active tab's pages in the centre: the notice bar, the page canvas
// with the on-page tools and the quick-tool strip, then what the pages
// left to do. The organise grid takes its place while it shows. It runs
// the find and view commands, answers the ui.set names of the view and
// the moves of its pages.
#pragma once

#include "desktop/core/panel_unit.hpp"

namespace vl::desktop {

class DocumentView final : public PanelUnit {
 public:
  std::string_view id() const override { return "view.document"; }
  Slot slot() const override { return Slot::Centre; }
  std::string_view key() const override { return "document"; }
  std::string_view title() const override { return "Document"; }
  void attach(CommandTable& commands, Requests& requests) override;
  // The view's ui.set names (find, zoom, rotate, layer, fields, notice,
  // select, organize, grid-zoom) and the stored page-cache.
  void attach_settings(SettingTable& settings) override;
  bool serves(const Ctx& ctx) const override;
  void draw(Ctx& ctx, canvas::Rect area) override;
  // The canvas's keys once the on-page tools passed them: the find steps,
  // the comment keys, Escape, then zoom, fit, paging and scrolling.
  bool keys(Ctx& ctx) override;
  // The closing tab's page images, signature preview and renderer's
  // wake-up.
  void tab_closing(Ctx& ctx, DocView& view) override;
  // Holds the page images of every open tab within the page cache.
  void upkeep(Ctx& ctx) override;
};

}  // namespace vl::desktop
