// Protect Using Password: opened fresh by its command for the active
// document; Apply hands the chosen protection to the engine as one undo
// step, which encrypts the file at its next save, and forgets the typed
// password.
#pragma once

#include "desktop/core/unit.hpp"
#include "dialogs/protect/protect_state.hpp"

namespace vl::desktop {

class ProtectDialog final : public DialogUnit {
 public:
  using DialogUnit::state;  // the ui.state writer stays visible beside the accessor
  std::string_view id() const override { return "dialog.protect"; }
  void attach(CommandTable& commands, Requests& requests) override;
  DialogKind kind() const override { return DialogKind::Protect; }
  DialogFrame frame() const override { return {"dialog"}; }
  // Only over a document whose security its user may change.
  bool ready(const Ctx& ctx) const override;
  Answer body(Ctx& ctx) override;
  void confirmed(Ctx& ctx) override;
  ProtectPasswordDialog& state() { return state_; }

 private:
  ProtectPasswordDialog state_;
};

}  // namespace vl::desktop
