// The Duplicate field dialog: opened from the form tool's field menu for
// one field, onto every page at first; OK puts copies of the field on the
// chosen pages of the active document as one undo step.
#pragma once

#include <optional>

#include "desktop/core/unit.hpp"
#include "desktop/page_dialogs.hpp"

namespace vl::desktop {

class DuplicateFieldDialog final : public DialogUnit {
 public:
  using DialogUnit::state;  // the ui.state writer stays visible beside the accessor
  std::string_view id() const override { return "dialog.duplicate_field"; }
  void attach(CommandTable& commands, Requests& requests) override;
  DialogKind kind() const override { return DialogKind::DuplicateField; }
  DialogFrame frame() const override { return {"page_dialog"}; }
  bool ready(const Ctx&) const override { return state_.has_value(); }
  Answer body(Ctx& ctx) override;
  void confirmed(Ctx& ctx) override;
  std::optional<dialogs::DuplicateFieldState>& state() { return state_; }

 private:
  std::optional<dialogs::DuplicateFieldState> state_;
};

}  // namespace vl::desktop
