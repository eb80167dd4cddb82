// "Action Wizard" (actions.wizard; actions.distribution and
// actions.optimize_scans open it on their preset): the built-in presets and the user's
// saved actions to pick from, the picked one's steps, the action editor
// ("New Action…", "Edit…", "Customize selected template") with its name
// rules, and Start, which asks for the run over chosen files. It keeps the
// saved actions in the settings record ("actions"); those the record held
// but couldn't read are named once, by how many.
#pragma once

#include <optional>
#include <string>

#include "desktop/core/unit.hpp"
#include "desktop/models/action_wizard.hpp"
#include "desktop/models/stored_actions.hpp"

namespace vl::desktop {

class ActionWizardDialog final : public DialogUnit {
 public:
  std::string_view id() const override { return "dialog.action_wizard"; }
  void attach(CommandTable& commands, Requests& requests) override;
  void attach_settings(SettingTable& settings) override;
  DialogKind kind() const override { return DialogKind::ActionWizard; }
  DialogFrame frame() const override { return {"dialog"}; }
  Answer body(Ctx& ctx) override;
  void confirmed(Ctx& ctx) override;
  // The user's saved actions, with those the record held but couldn't read.
  const actions_ui::SavedActions& saved() const { return saved_; }

 private:
  Answer wizard(Ctx& ctx);
  void editor(Ctx& ctx, actions_ui::ActionEditor& editor);

  actions_ui::SavedActions saved_;
  std::optional<std::string> selected_;
  std::optional<actions_ui::ActionEditor> editor_;
  bool reveal_ = false;  // the list scrolls to the action just saved
  bool unread_told_ = false;
};

}  // namespace vl::desktop
