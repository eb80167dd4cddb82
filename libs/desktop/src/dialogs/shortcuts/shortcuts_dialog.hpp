// The Keyboard shortcuts dialog: opened by its command, it lists the
// shortcut of every command and the keys that are no command; it changes
// nothing.
#pragma once

#include "desktop/core/unit.hpp"

namespace vl::desktop {

class ShortcutsDialog final : public DialogUnit {
 public:
  std::string_view id() const override { return "dialog.shortcuts"; }
  void attach(CommandTable& commands, Requests& requests) override;
  DialogKind kind() const override { return DialogKind::Shortcuts; }
  DialogFrame frame() const override { return {"shortcuts_dialog"}; }
  Answer body(Ctx& ctx) override;
};

}  // namespace vl::desktop
