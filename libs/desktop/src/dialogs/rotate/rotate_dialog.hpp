// The Rotate Pages dialog: opened by its command over all the active
// document's pages; OK turns the chosen pages that match its parity and
// orientation choices, one undo step, or says none match.
#pragma once

#include "desktop/core/unit.hpp"
#include "desktop/page_dialogs.hpp"

namespace vl::desktop {

class RotateDialog final : public DialogUnit {
 public:
  using DialogUnit::state;  // the ui.state writer stays visible beside the accessor
  std::string_view id() const override { return "dialog.rotate"; }
  void attach(CommandTable& commands, Requests& requests) override;
  DialogKind kind() const override { return DialogKind::RotatePages; }
  DialogFrame frame() const override { return {"page_dialog"}; }
  Answer body(Ctx& ctx) override;
  void confirmed(Ctx& ctx) override;
  dialogs::RotatePagesState& state() { return state_; }

 private:
  dialogs::RotatePagesState state_;
};

}  // namespace vl::desktop
