// The Inspector's Accessibility tab: the last check of the shown document,
// its rules grouped by category with their status, the issues of a rule
// opened under it (a click on one with a page shows that page), a rule's
// explanation, and each rule's menu (Fix, Mark Passed, Skip Rule, Explain,
// Check Again, Show Report, Options…). What the rows ask for is carried out
// by the check workflow once the tab is drawn.
#pragma once

#include <memory>
#include <optional>

#include "desktop/core/inspector_tab.hpp"
#include "desktop/models/accessibility_checker.hpp"

namespace vl::desktop {

class AccessibilityPanel final : public InspectorTab {
 public:
  explicit AccessibilityPanel(std::shared_ptr<a11y_ui::Checker> checker) : checker_(std::move(checker)) {}
  std::string_view id() const override { return "panel.accessibility"; }
  void attach(CommandTable& commands, Requests& requests) override;
  RightPanel tab() const override { return RightPanel::Accessibility; }
  void body(Ctx& ctx, TabFrame& frame, InspectorRequests& requests) override;
  void after(Ctx& ctx, TabFrame& frame) override;

 private:
  void results(Ctx& ctx, const vl::a11y::Report& report, InspectorRequests& requests);
  void result_row(Ctx& ctx, const vl::a11y::RuleResult& result, InspectorRequests& requests);
  void result_menu(Ctx& ctx, const vl::a11y::RuleResult& result);

  std::shared_ptr<a11y_ui::Checker> checker_;
  std::optional<a11y_ui::PanelAction> action_;
};

}  // namespace vl::desktop
