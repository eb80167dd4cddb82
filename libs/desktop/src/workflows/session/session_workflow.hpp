// The last session: the documents of the last run reopened at start-up,
// and the documents open now recorded for the next run. Quitting closes
// unsaved documents one by one after their prompts, so the session is
// taken before the first of them closes and kept until the quit is
// confirmed or cancelled.
#pragma once

#include <memory>
#include <optional>

#include "desktop/core/unit.hpp"
#include "desktop/models/recovery_offers.hpp"
#include "desktop/settings.hpp"

namespace vl::desktop {

class SessionWorkflow final : public Unit {
 public:
  // The copies offered for recovery, whose files are not reopened.
  explicit SessionWorkflow(std::shared_ptr<const RecoveryOffers> offers) : offers_(std::move(offers)) {}
  std::string_view id() const override { return "workflow.session"; }
  void attach(CommandTable& commands, Requests& requests) override;
  // The open documents that have a file, with their pages.
  static LastSession capture(const Ctx& ctx);
  // What the next save records: the session taken for a confirmed quit,
  // else the documents open now.
  LastSession to_store(const Ctx& ctx, bool quit_confirmed) const;

 private:
  std::shared_ptr<const RecoveryOffers> offers_;
  // The session read at start-up is saved again as it was until it has
  // been reopened.
  bool pending_ = true;
  std::optional<LastSession> snapshot_;
};

}  // namespace vl::desktop
