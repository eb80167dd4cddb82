// The Shared Field Properties dialog: opened from the form tool's field
// menu for several picked fields; OK changes every field in one undo step,
// and keeps the dialog open with the message when the change is refused.
#pragma once

#include <optional>

#include "desktop/core/unit.hpp"
#include "desktop/dialogs/bulk_fields/bulk_fields.hpp"

namespace vl::desktop {

class BulkFieldsDialog final : public DialogUnit {
 public:
  using DialogUnit::state;  // the ui.state writer stays visible beside the accessor
  std::string_view id() const override { return "dialog.bulk_fields"; }
  void attach(CommandTable& commands, Requests& requests) override;
  DialogKind kind() const override { return DialogKind::BulkFieldProps; }
  DialogFrame frame() const override { return {"Shared Field Properties##dialog"}; }
  bool ready(const Ctx&) const override { return state_.has_value(); }
  Answer body(Ctx& ctx) override;
  void confirmed(Ctx& ctx) override;
  void cancelled(Ctx&) override { state_.reset(); }
  // The working copy goes with its dialog.
  void upkeep(Ctx& ctx) override;
  std::optional<bulk_fields::BulkFieldState>& state() { return state_; }

 private:
  std::optional<bulk_fields::BulkFieldState> state_;
};

}  // namespace vl::desktop
