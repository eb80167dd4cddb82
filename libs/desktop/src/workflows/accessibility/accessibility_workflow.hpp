// The accessibility checker on the active document: `a11y.check` (through
// the Checker Options dialog while it shows at start), the Accessibility
// tab's actions (quick fixes, skipping a rule or marking it passed by hand,
// checking again) and the HTML report written into a folder the user picks
// (`a11y.report`), never over a file already there.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <utility>

#include "desktop/core/unit.hpp"
#include "desktop/models/accessibility_checker.hpp"

namespace vl::desktop {

class AccessibilityWorkflow final : public Unit {
 public:
  explicit AccessibilityWorkflow(std::shared_ptr<a11y_ui::Checker> checker) : checker_(std::move(checker)) {}
  std::string_view id() const override { return "workflow.accessibility"; }
  void attach(CommandTable& commands, Requests& requests) override;
  void document_closed(engine::DocumentId document) override;
  // Once the properties opened by the language's fix close: checked again
  // when they changed the document, as every other fix is.
  void upkeep(Ctx& ctx) override;

 private:
  // Checks the active document with the shared options; with a report
  // asked for in the options, it is offered for saving after.
  void check(Ctx& ctx, bool offer_report);
  // Writes the HTML report of the active document, checking it first when
  // the kept report is another document's.
  void save_report(Ctx& ctx);
  void act(Ctx& ctx, const a11y_ui::PanelAction& action);

  std::shared_ptr<a11y_ui::Checker> checker_;
  // The document whose language is being typed, at its version then.
  std::optional<std::pair<engine::DocumentId, std::uint64_t>> language_fix_;
};

}  // namespace vl::desktop
