// The link dialog: opened by the link tool's request over the active
// document's links, drawn in its modal window, and on OK its edit applied
// to the document it was opened for, as one undo step.
#pragma once

#include <optional>

#include "desktop/core/unit.hpp"
#include "link_dialog.hpp"

namespace vl::desktop {

class LinkPropsDialog final : public DialogUnit {
 public:
  using DialogUnit::state;  // the ui.state writer stays visible beside the accessor
  std::string_view id() const override { return "dialog.link_props"; }
  void attach(CommandTable& commands, Requests& requests) override;
  DialogKind kind() const override { return DialogKind::LinkProps; }
  DialogFrame frame() const override { return {"link_dialog"}; }
  bool ready(const Ctx&) const override { return state_.has_value(); }
  Answer body(Ctx& ctx) override;
  void confirmed(Ctx& ctx) override;
  // Kept after a Cancel until the next opening replaces it.
  std::optional<link_ui::LinkDialogState>& state() { return state_; }

 private:
  std::optional<link_ui::LinkDialogState> state_;
};

}  // namespace vl::desktop
