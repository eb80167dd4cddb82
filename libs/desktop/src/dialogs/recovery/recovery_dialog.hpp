// The Recovery dialog at start-up: the documents an earlier run left
// unsaved, how long ago each was copied and whether it is protected, to
// recover or discard all of them; Escape or a click outside decides
// nothing and leaves the copies as they are.
#pragma once

#include <memory>

#include "desktop/core/unit.hpp"
#include "desktop/models/recovery_offers.hpp"

namespace vl::desktop {

class RecoveryDialog final : public DialogUnit {
 public:
  // The offers it shares with the recovery workflow.
  explicit RecoveryDialog(std::shared_ptr<const RecoveryOffers> offers) : offers_(std::move(offers)) {}
  std::string_view id() const override { return "dialog.recovery"; }
  void attach(CommandTable& commands, Requests& requests) override;
  DialogKind kind() const override { return DialogKind::Recovery; }
  DialogFrame frame() const override { return {"recovery_dialog"}; }
  bool ready(const Ctx&) const override { return !offers_->offered.empty(); }
  Answer body(Ctx& ctx) override;
  void confirmed(Ctx& ctx) override;

 private:
  std::shared_ptr<const RecoveryOffers> offers_;
  bool restore_ = false;  // recover, else discard, once decided
};

}  // namespace vl::desktop
