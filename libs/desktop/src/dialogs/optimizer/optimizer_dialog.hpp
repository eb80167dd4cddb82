// "PDF Optimizer" (optimize.advanced): images resampled and recompressed,
// objects and user data discarded, clean-up switches, in four tabs; OK asks
// for the smaller copy with these choices, "Audit space usage…" shows the
// Space Audit of the active document in its place. The choices are kept
// for the whole run, so reopening shows the last ones.
#pragma once

#include <memory>

#include "desktop/core/unit.hpp"
#include "desktop/models/optimize_choices.hpp"

namespace vl::desktop {

class OptimizerDialog final : public DialogUnit {
 public:
  explicit OptimizerDialog(std::shared_ptr<optimize_ui::OptimizerChoices> choices) : choices_(std::move(choices)) {}
  std::string_view id() const override { return "dialog.optimizer"; }
  void attach(CommandTable& commands, Requests& requests) override;
  DialogKind kind() const override { return DialogKind::Optimize; }
  DialogFrame frame() const override { return {"dialog"}; }
  Answer body(Ctx& ctx) override;
  void confirmed(Ctx& ctx) override;

 private:
  std::shared_ptr<optimize_ui::OptimizerChoices> choices_;
  bool audit_asked_ = false;
};

}  // namespace vl::desktop
