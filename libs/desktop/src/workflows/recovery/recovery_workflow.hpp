// Crash-recovery copies while the window runs: the timer that writes them
// (on a job: the bytes are taken on the UI thread, written on the worker),
// the last copies written at once when the run ends without the user
// closing it (a signal, the display gone), restoring and discarding what
// the last run left, and removing a document's copy once it is saved or
// closed, also while it is being written. A copy is written for every
// document whose changes the folder does not hold yet, so one that failed
// is tried again at the next interval; a failure is told once, and so is
// the first copy that works again.
#pragma once

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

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

  // Starts writing copies of the documents whose changes the folder does
  // not hold yet; nothing while the last writing still runs.
  void write_copies(Ctx& ctx);
  const std::vector<RecoveryMeta>& offered() const { return offers_->offered; }

  // One document's copy to write.
  struct Copy {
    RecoveryMeta meta;
    engine::FileBytes bytes;
    std::uint64_t revision = 0;
  };
  // What the folder holds of this run, shared with the writing job.
  struct Written {
    std::mutex mutex;
    // The revision each key's copy is of, once it was written.
    std::map<std::string, std::uint64_t> revisions;
    // The keys whose copies were removed while a writing may still run:
    // the worker removes what it wrote of them, so no copy of a document
    // saved or closed meanwhile stays behind.
    std::set<std::string> withdrawn;
    // Held while a copy is written, so the last copies wait for the one
    // in hand and no worker writes after them.
    std::mutex writing;
    std::atomic<bool> ending{false};
    // A failure was told and no copy has worked since (UI thread only).
    bool failing = false;
  };

 private:
  void start(Ctx& ctx, std::shared_ptr<RecoveryFolder> folder);
  void restore(Ctx& ctx, const std::vector<std::string>& keys);
  void discard(Ctx& ctx, const std::vector<std::string>& keys);
  void forget_copy(engine::DocumentId document);
  // The document's copy removed and written anew from what it is now.
  void refresh_copy(Ctx& ctx, engine::DocumentId document);
  // Removes every copy once no document has unsaved changes (a clean end).
  void forget_all_if_saved(const Ctx& ctx);
  // The run ends now: the copies the folder lacks, written on this thread.
  void keep_now(Ctx& ctx);
  // The documents whose changes the folder does not hold.
  std::vector<Copy> copies_to_write(Ctx& ctx);

  std::shared_ptr<RecoveryOffers> offers_;
  std::shared_ptr<RecoveryFolder> folder_;
  // The key each document's copy is written under.
  std::map<engine::DocumentId, std::string> keys_;
  std::optional<double> next_copy_at_;
  // A refreshed copy waits for the writing that ran when it was asked.
  bool refresh_waiting_ = false;
  std::shared_ptr<Written> written_ = std::make_shared<Written>();
};

}  // namespace vl::desktop
