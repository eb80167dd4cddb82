// Crash-recovery copies while the window runs: the timer that writes them,
// restoring and discarding what the last run left, and removing a
// document's copy once it is saved or closed.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "desktop/core/unit.hpp"
#include "desktop/models/recovery_offers.hpp"

namespace vl::desktop {

class RecoveryWorkflow final : public Unit {
 public:
  // The offers it shares with the Recovery dialog.
  explicit RecoveryWorkflow(std::shared_ptr<RecoveryOffers> offers) : offers_(std::move(offers)) {}
  std::string_view id() const override { return "workflow.recovery"; }
  void attach(CommandTable& commands, Requests& requests) override;
  void document_closed(engine::DocumentId document) override;
  std::size_t documents_kept() const override { return keys_.size(); }
  // The timer: a copy of each changed document once an interval passed.
  void upkeep(Ctx& ctx) override;

  // Writes copies of the documents changed since their last copy.
  void write_copies(Ctx& ctx);
  const std::vector<RecoveryMeta>& offered() const { return offers_->offered; }

 private:
  void start(Ctx& ctx, std::shared_ptr<RecoveryFolder> folder);
  void restore(Ctx& ctx, const std::vector<std::string>& keys);
  void discard(Ctx& ctx, const std::vector<std::string>& keys);
  void forget_copy(engine::DocumentId document);
  // Removes every copy once no document has unsaved changes (a clean end).
  void forget_all_if_saved(const Ctx& ctx);

  std::shared_ptr<RecoveryOffers> offers_;
  std::shared_ptr<RecoveryFolder> folder_;
  // The key each document's copy is written under.
  std::map<engine::DocumentId, std::string> keys_;
  std::optional<double> next_copy_at_;
};

}  // namespace vl::desktop
