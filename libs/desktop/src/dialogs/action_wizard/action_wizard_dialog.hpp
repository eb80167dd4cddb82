// "Action Wizard" (actions.wizard; actions.distribution and
// actions.optimize_scans open it on their preset): the built-in presets and the user's
// saved actions to pick from, the picked one's steps, the action editor
// ("New Action…", "Edit…", "Customize selected template") with its name
// rules, and Start, which asks for the run over chosen files. The saved
// actions live in the settings; those the settings held but couldn't read
// are named once, by how many.
#pragma once

#include <optional>
#include <string>

#include "desktop/core/unit.hpp"
#include "desktop/models/action_wizard.hpp"

namespace vl::desktop {

class ActionWizardDialog final : public DialogUnit {
 public:
  std::string_view id() const override { return "dialog.action_wizard"; }
  void attach(CommandTable& commands, Requests& requests) override;
  DialogKind kind() const override { return DialogKind::ActionWizard; }
  DialogFrame frame() const override { return {"dialog"}; }
  Answer body(Ctx& ctx) override;
  void confirmed(Ctx& ctx) override;

 private:
  Answer wizard(Ctx& ctx);
  void editor(Ctx& ctx, actions_ui::ActionEditor& editor);

  std::optional<std::string> selected_;
  std::optional<actions_ui::ActionEditor> editor_;
  bool reveal_ = false;  // the list scrolls to the action just saved
  bool unread_told_ = false;
};

}  // namespace vl::desktop
