// The Extract pages dialog: opened by its command with the document's name
// as the file name; OK makes the acted-on pages a new unsaved tab, or
// separate files written into a chosen folder, and deletes them from the
// document afterwards when asked.
#pragma once

#include "desktop/core/unit.hpp"
#include "desktop/page_dialogs.hpp"

namespace vl::desktop {

class ExtractDialog final : public DialogUnit {
 public:
  using DialogUnit::state;  // the ui.state writer stays visible beside the accessor
  std::string_view id() const override { return "dialog.extract"; }
  void attach(CommandTable& commands, Requests& requests) override;
  DialogKind kind() const override { return DialogKind::Extract; }
  DialogFrame frame() const override { return {"page_dialog"}; }
  Answer body(Ctx& ctx) override;
  void confirmed(Ctx& ctx) override;
  // With the document's name as the file name.
  void open(Ctx& ctx);
  dialogs::ExtractState& state() { return state_; }

 private:
  dialogs::ExtractState state_;
};

}  // namespace vl::desktop
