// The Set Page Boxes dialog: opened by its command or a double-click of
// the crop tool, its margins reloaded from the current page each frame the
// page or the box changed, and OK applied as one engine edit. Only
// documents whose pages may be changed keep it open.
#pragma once

#include "desktop/core/unit.hpp"
#include "page_boxes.hpp"

namespace vl::desktop {

class PageBoxesDialog final : public DialogUnit {
 public:
  using DialogUnit::state;  // the ui.state writer stays visible beside the accessor
  std::string_view id() const override { return "dialog.page_boxes"; }
  void attach(CommandTable& commands, Requests& requests) override;
  DialogKind kind() const override { return DialogKind::PageBoxes; }
  DialogFrame frame() const override { return {"page_boxes"}; }
  bool ready(const Ctx& ctx) const override;
  Answer body(Ctx& ctx) override;
  // The chosen box set on the chosen pages, one undo step.
  void confirmed(Ctx& ctx) override;
  pageboxes::PageBoxesState& state() { return state_; }

 private:
  pageboxes::PageBoxesState state_;
};

}  // namespace vl::desktop
