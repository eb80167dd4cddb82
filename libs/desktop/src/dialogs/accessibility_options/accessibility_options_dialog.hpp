// "Accessibility Checker Options": whether a report is written, which
// pages are read and which of the checker's 32 rules run, shown before a
// check while "Show this dialog when the Checker starts" is on. The
// options are the run's own and edited in place, so Cancel keeps what was
// changed; "Start Checking" runs the check with the skipped rules cleared.
#pragma once

#include <memory>

#include "desktop/core/unit.hpp"
#include "desktop/models/accessibility_checker.hpp"

namespace vl::desktop {

class AccessibilityOptionsDialog final : public DialogUnit {
 public:
  explicit AccessibilityOptionsDialog(std::shared_ptr<a11y_ui::Checker> checker) : checker_(std::move(checker)) {}
  std::string_view id() const override { return "dialog.accessibility_options"; }
  void attach(CommandTable& commands, Requests& requests) override;
  DialogKind kind() const override { return DialogKind::AccessibilityOptions; }
  DialogFrame frame() const override { return {"dialog"}; }
  Answer body(Ctx& ctx) override;
  void confirmed(Ctx& ctx) override;

 private:
  std::shared_ptr<a11y_ui::Checker> checker_;
};

}  // namespace vl::desktop
