// The Split document dialog: opened by its command with the choices of
// its last use; Split cuts the active document as chosen and asks for the
// folder the parts are written to.
#pragma once

#include <optional>

#include "desktop/core/unit.hpp"
#include "desktop/page_dialogs.hpp"

namespace vl::desktop {

class SplitDialog final : public DialogUnit {
 public:
  using DialogUnit::state;  // the ui.state writer stays visible beside the accessor
  std::string_view id() const override { return "dialog.split"; }
  void attach(CommandTable& commands, Requests& requests) override;
  DialogKind kind() const override { return DialogKind::Split; }
  DialogFrame frame() const override { return {"page_dialog"}; }
  Answer body(Ctx& ctx) override;
  void confirmed(Ctx& ctx) override;
  // The active document split so; "Couldn't split: {e}" when it can't be.
  void split(Ctx& ctx, const dialogs::SplitChoice& choice);
  dialogs::SplitSettings& state() { return settings_; }

 private:
  dialogs::SplitSettings settings_;
  // What Split was pressed with, until it is done.
  std::optional<dialogs::SplitChoice> chosen_;
};

}  // namespace vl::desktop
