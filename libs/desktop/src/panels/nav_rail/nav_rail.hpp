// The navigation rail along the left edge while a document is active: a
// button per side-panel tab (with a dot while the document has something
// of that kind the panel does not show), in Edit, Convert and E-Sign the
// mode's tools under them, and at the bottom the page and zoom controls of
// the active view.
#pragma once

#include <string>

#include "desktop/core/bar_unit.hpp"
#include "desktop/core/per_document.hpp"
#include "desktop/models/page_input.hpp"

namespace vl::desktop {

class NavRail final : public BarUnit {
 public:
  std::string_view id() const override { return "panel.nav_rail"; }
  std::string_view key() const override { return "rail"; }
  std::string_view title() const override { return "Navigation"; }
  Edge edge() const override { return Edge::Left; }
  // Go to page: the keyboard to the page number field.
  void attach(CommandTable& commands, Requests& requests) override;
  float thickness(const Ctx& ctx) const override;
  void draw(Ctx& ctx, canvas::Rect area) override;
  void document_closed(engine::DocumentId document) override { typed_.forget(document); }
  std::size_t documents_kept() const override { return typed_.size(); }

 private:
  PerDocument<page_input::PageBox> typed_;  // the page number field
  // The height of the menu of the panels that do not fit, as last drawn:
  // it is placed to end inside the window before it is drawn again.
  float more_panels_height_ = 0;
};

}  // namespace vl::desktop
