// The field properties dialog of one field: opened from a double click on
// a widget in the form tool or the field menu's Properties…; OK applies
// what differs from the snapshot as one "Change field properties" edit,
// and keeps the dialog open with the message when the change is refused.
#pragma once

#include <optional>

#include "desktop/core/unit.hpp"
#include "desktop/dialogs/field_props/field_props.hpp"

namespace vl::desktop {

class FieldPropsDialog final : public DialogUnit {
 public:
  using DialogUnit::state;  // the ui.state writer stays visible beside the accessor
  std::string_view id() const override { return "dialog.field_props"; }
  void attach(CommandTable& commands, Requests& requests) override;
  DialogKind kind() const override { return DialogKind::FieldProps; }
  DialogFrame frame() const override { return {"Field Properties##dialog"}; }
  bool ready(const Ctx&) const override { return state_.has_value(); }
  Answer body(Ctx& ctx) override;
  void confirmed(Ctx& ctx) override;
  void cancelled(Ctx&) override { state_.reset(); }
  // The working copy goes with its dialog.
  void upkeep(Ctx& ctx) override;
  std::optional<prepare::FieldPropsState>& state() { return state_; }

 private:
  std::optional<prepare::FieldPropsState> state_;
};

}  // namespace vl::desktop
