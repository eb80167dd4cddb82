// "Space Audit": how the active document's bytes divide among the kinds of
// content, as the PDF Optimizer's audit found them; OK goes back to the
// Optimizer with its choices as they were.
#pragma once

#include <memory>

#include "desktop/core/unit.hpp"
#include "desktop/models/optimize_choices.hpp"

namespace vl::desktop {

class SpaceAuditDialog final : public DialogUnit {
 public:
  explicit SpaceAuditDialog(std::shared_ptr<const optimize_ui::OptimizerChoices> choices)
      : choices_(std::move(choices)) {}
  std::string_view id() const override { return "dialog.space_audit"; }
  DialogKind kind() const override { return DialogKind::AuditSpace; }
  DialogFrame frame() const override { return {"dialog"}; }
  Answer body(Ctx& ctx) override;
  void confirmed(Ctx& ctx) override;

 private:
  std::shared_ptr<const optimize_ui::OptimizerChoices> choices_;
};

}  // namespace vl::desktop
