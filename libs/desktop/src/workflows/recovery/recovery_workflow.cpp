/*
 * Keeps recovery copies in step with unsaved documents and offers those left by an earlier run.
 * upkeep decides when to write, copies_to_write picks documents whose revision differs from the
 * one recorded, and a job or keep_now passes each to write_copy. The UI thread and the worker
 * share Written: its mutex guards the revisions and withdrawn keys, its writing lock covers one
 * whole copy. Where both are held, writing is taken first, and that order must stay to avoid a
 * deadlock.
 */
#include "recovery_workflow.hpp"

#include <algorithm>
#include <utility>

#include "base/log.hpp"
#include "desktop/core/ctx.hpp"
#include "desktop/core/dialog_host.hpp"
#include "desktop/core/jobs.hpp"
#include "desktop/core/notices.hpp"
#include "desktop/core/on_disk.hpp"
#include "desktop/core/requests.hpp"
#include "desktop/core/tabs.hpp"
#include "desktop/i18n.hpp"
#include "desktop/requests/files.hpp"
#include "desktop/requests/recovery.hpp"
#include "desktop/settings.hpp"
#include "engine/engine.hpp"

namespace vl::desktop {
namespace {

constexpr const char* kLogTarget = "vellarin";
// One writing of copies at a time.
constexpr const char* kSlot = "recovery.copies";

// One copy, under the writing lock: on success the folder holds its
// revision, unless the document's copy was withdrawn meanwhile.
base::Status<std::string> write_copy(RecoveryFolder& folder, RecoveryWorkflow::Written& written,
                                     const RecoveryWorkflow::Copy& copy) {
  // Missing bytes are written as an empty span, so the pointer is not dereferenced when null.
  const base::ByteSpan bytes = copy.bytes ? base::ByteSpan(*copy.bytes) : base::ByteSpan();
  // The disk write happens before the mutex is taken, so forget_copy on the UI thread need not
  // wait for it. A withdrawal may therefore arrive during the write, which is why the key is
  // looked up only afterwards.
  auto done = folder.write_copy(copy.meta, bytes);
  std::lock_guard lock(written.mutex);
  if (written.withdrawn.contains(copy.meta.key)) {
    folder.remove_copy(copy.meta.key);
  } else if (done.ok()) {
    written.revisions[copy.meta.key] = copy.revision;
  }
  // The write's own outcome is returned even for a withdrawn copy, so a disk failure is still
  // reported.
  return done;
}

}  // namespace

void RecoveryWorkflow::attach(CommandTable&, Requests& requests) {
  requests.answer<StartRecovery>([this](Ctx& ctx, StartRecovery asked) { start(ctx, std::move(asked.folder)); });
  // The restored document takes over its old key, so later copies go under that key and
  // forget_copy can remove it. Recording the current revision keeps the next interval from writing
  // the unchanged document again.
  requests.answer<KeepRecoveryCopy>([this](Ctx& ctx, KeepRecoveryCopy asked) {
    // The copy restored from is the document as it is now.
    if (const engine::Document* document = ctx.engine().document(asked.doc)) {
      std::lock_guard lock(written_->mutex);
      written_->revisions[asked.key] = document->revision();
    }
    keys_[asked.doc] = std::move(asked.key);
  });
  requests.answer<OfferRecoveryAgain>(
      [this](Ctx&, OfferRecoveryAgain asked) { offers_->offered.push_back(std::move(asked.meta)); });
  requests.answer<ForgetRecoveryCopy>([this](Ctx&, ForgetRecoveryCopy asked) { forget_copy(asked.doc); });
  requests.answer<ForgetRecoveryCopiesIfSaved>(
      [this](Ctx& ctx, ForgetRecoveryCopiesIfSaved) { forget_all_if_saved(ctx); });
  // Clearing the time makes the next upkeep count a full interval from then.
  requests.answer<RestartAutosaveTimer>([this](Ctx&, RestartAutosaveTimer) { next_copy_at_.reset(); });
  requests.answer<RefreshRecoveryCopy>([this](Ctx& ctx, RefreshRecoveryCopy asked) { refresh_copy(ctx, asked.doc); });
  requests.answer<RestoreRecoveries>([this](Ctx& ctx, RestoreRecoveries asked) { restore(ctx, asked.keys); });
  requests.answer<DiscardRecoveries>([this](Ctx& ctx, DiscardRecoveries asked) { discard(ctx, asked.keys); });
  requests.answer<KeepRecoveryCopiesNow>([this](Ctx& ctx, KeepRecoveryCopiesNow) { keep_now(ctx); });
  requests.expect<OpenRecoveryCopy>();
}

void RecoveryWorkflow::start(Ctx& ctx, std::shared_ptr<RecoveryFolder> folder) {
  // A null folder turns the feature off: upkeep, writing, restoring and discarding return early
  // without one.
  folder_ = std::move(folder);
  offers_->offered = folder_ ? folder_->scan() : std::vector<RecoveryMeta>();
  if (!offers_->offered.empty()) ctx.dialogs().open(Dialog{DialogKind::Recovery});
}

void RecoveryWorkflow::upkeep(Ctx& ctx) {
  shell::Context* window = ctx.window();
  if (!window) return;
  const Settings& settings = ctx.settings();
  if (!folder_ || !settings.autosave_enabled) {
    // Forgetting the time here means that switching autosave on again starts a full interval
    // instead of writing at once for a time long past.
    next_copy_at_.reset();
    return;
  }
  // A copy to write again at once waits only for the writing before it.
  if (refresh_waiting_ && !ctx.jobs().busy(kSlot)) {
    refresh_waiting_ = false;
    write_copies(ctx);
  }
  const double now = window->now();
  // Minutes become seconds, held between 60 and 5940: a setting of 0 counts as 1. With 5 minutes
  // and a first call at 100, the copies are due at 400; a call at 250 asks for a repaint after 150
  // seconds.
  const double interval = 60.0 * std::clamp<std::uint32_t>(settings.autosave_minutes, 1, 99);
  if (!next_copy_at_) next_copy_at_ = now + interval;
  if (now >= *next_copy_at_) {
    write_copies(ctx);
    // Counted from now, not from the missed time, so a long sleep leads to one writing and not a
    // burst.
    next_copy_at_ = now + interval;
  }
  // An idle window wakes for the next copy.
  window->request_repaint_after(*next_copy_at_ - now);
}

std::vector<RecoveryWorkflow::Copy> RecoveryWorkflow::copies_to_write(Ctx& ctx) {
  std::vector<Copy> copies;
  for (engine::RecoverySnapshot& snapshot : ctx.engine().unsaved_snapshots()) {
    // A document gets its key at its first copy and keeps it until forgotten, so later copies go
    // under the same key.
    auto [entry, added] = keys_.try_emplace(snapshot.id);
    if (added) entry->second = new_recovery_key(unix_now(), folder_->pid(), snapshot.id);
    {
      std::lock_guard lock(written_->mutex);
      const auto on_disk = written_->revisions.find(entry->second);
      // If revision 7 is recorded and the snapshot is also 7, nothing is written; an edit that
      // makes it 8 brings the document back into the list. A key without a record is always
      // included.
      if (on_disk != written_->revisions.end() && on_disk->second == snapshot.revision) continue;
    }
    RecoveryMeta meta;
    meta.key = entry->second;
    meta.name = snapshot.name;
    if (snapshot.path) meta.path = snapshot.path->string();
    meta.saved_at = unix_now();
    meta.encrypted = snapshot.encrypted;
    if (const DocView* view = ctx.tabs().find(snapshot.id)) meta.file = on_disk_of(*view).stamp;
    copies.push_back({std::move(meta), std::move(snapshot.bytes), snapshot.revision});
  }
  return copies;
}

void RecoveryWorkflow::write_copies(Ctx& ctx) {
  // The slot check keeps two jobs from writing the same keys, and after keep_now has set ending no
  // new job starts.
  if (!folder_ || ctx.jobs().busy(kSlot) || written_->ending) return;
  auto copies = std::make_shared<std::vector<Copy>>(copies_to_write(ctx));
  if (copies->empty()) return;
  {
    // No writing runs now, so nothing withdrawn earlier is on its way.
    std::lock_guard lock(written_->mutex);
    written_->withdrawn.clear();
  }
  JobSpec spec;
  spec.name = "autosave";
  spec.thread = "vellarin-autosave";
  spec.slot = kSlot;
  // The job shares ownership of the folder, the record and the copies, so it does not depend on
  // this workflow staying alive.
  auto work = [folder = folder_, written = written_,
               copies](JobProgress& progress) -> base::Result<std::vector<std::string>, std::string> {
    progress.total = copies->size();
    std::vector<std::string> failures;
    for (const Copy& copy : *copies) {
      if (progress.stop.stop_requested()) break;
      // Taken anew for each copy, so keep_now waits for at most the copy in hand. ending must be
      // read after the lock: a worker that waited while keep_now wrote then stops instead of
      // overwriting newer copies.
      std::lock_guard writing(written->writing);
      if (written->ending) break;
      if (auto done = write_copy(*folder, *written, copy); !done.ok()) failures.push_back(done.error());
      ++progress.done;
    }
    return failures;
  };
  // A copy that failed is written again at the next interval, as the
  // folder does not hold its changes; the user hears of the first failure
  // and of the first writing that works after it.
  auto done = [written = written_](Ctx& done_in, base::Result<std::vector<std::string>, std::string> result) {
    // A job that ended without a result counts as a single failure, so it reaches the log and the
    // notice like a failed copy.
    const std::vector<std::string> failures =
        result.ok() ? std::move(result).value() : std::vector<std::string>{result.error()};
    for (const std::string& failure : failures) VL_LOG(Warn, kLogTarget, "autosave failed: " << failure);
    // The exchange tells only of changes: failures in two writings in a row give one notice, and
    // the first clean writing after them gives the other. The log still gets each failure.
    if (!failures.empty() && !std::exchange(written->failing, true)) {
      done_in.notices().notify("Unsaved changes can't be kept for recovery: {reason}", {{"reason", failures.front()}});
    } else if (failures.empty() && std::exchange(written->failing, false)) {
      done_in.notices().notify("Unsaved changes are kept for recovery again.", {});
    }
  };
  if (auto started = ctx.jobs().start<std::vector<std::string>>(std::move(spec), std::move(work), std::move(done));
      !started.ok()) {
    VL_LOG(Warn, kLogTarget, "autosave failed: " << started.error());
  }
}

void RecoveryWorkflow::keep_now(Ctx& ctx) {
  if (!folder_ || !ctx.settings().autosave_enabled) return;
  // Set before the lock is taken, so a worker that finishes its copy sees it before the next. It
  // is not reset here, which makes this the last writing of the run.
  written_->ending = true;
  // A copy the worker has in hand is finished first; it writes no other.
  std::lock_guard writing(written_->writing);
  std::size_t kept = 0;
  for (const Copy& copy : copies_to_write(ctx)) {
    if (auto done = write_copy(*folder_, *written_, copy); !done.ok()) {
      VL_LOG(Warn, kLogTarget, "autosave failed: " << done.error());
    } else {
      ++kept;
    }
  }
  VL_LOG(Info, kLogTarget, "the run ends: " << kept << " recovery copies written now");
}

void RecoveryWorkflow::restore(Ctx& ctx, const std::vector<std::string>& keys) {
  if (!folder_) return;
  std::vector<RecoveryMeta>& offered = offers_->offered;
  const auto failed = [](Ctx& c, const std::string& name, const std::string& error) {
    c.notices().show(i18n::fill(i18n::tr("Couldn't recover {name}: {e}"), {{"name", name}, {"e", error}}));
  };
  for (const std::string& key : keys) {
    const auto found =
        std::find_if(offered.begin(), offered.end(), [&key](const RecoveryMeta& meta) { return meta.key == key; });
    if (found == offered.end()) continue;
    RecoveryMeta meta = std::move(*found);
    // Removed before the document is asked for, since an answer may put the offer back through
    // OfferRecoveryAgain and the growing vector would invalidate the iterator. A key listed twice
    // is not found the second time and is skipped.
    offered.erase(found);
    auto bytes = folder_->read_copy(meta.key);
    if (!bytes.ok()) {
      // An unreadable copy leaves the list, but its file is not removed here.
      failed(ctx, meta.name, bytes.error());
      continue;
    }
    // Copied before meta is moved into the request, as the failure callback needs the name later.
    const std::string name = meta.name;
    ctx.requests().ask(ctx,
                       OpenRecoveryCopy{std::move(meta), std::move(bytes).value(),
                                        [failed, name](Ctx& c, const std::string& error) { failed(c, name, error); }});
  }
  if (offered.empty() && ctx.dialogs().is_open(DialogKind::Recovery)) ctx.dialogs().close();
}

void RecoveryWorkflow::discard(Ctx& ctx, const std::vector<std::string>& keys) {
  if (!folder_) return;
  std::vector<RecoveryMeta>& offered = offers_->offered;
  for (const std::string& key : keys) {
    const auto found =
        std::find_if(offered.begin(), offered.end(), [&key](const RecoveryMeta& meta) { return meta.key == key; });
    if (found == offered.end()) continue;
    folder_->remove_copy(key);
    offered.erase(found);
  }
  if (offered.empty() && ctx.dialogs().is_open(DialogKind::Recovery)) ctx.dialogs().close();
}

void RecoveryWorkflow::document_closed(engine::DocumentId document) { forget_copy(document); }

void RecoveryWorkflow::forget_copy(engine::DocumentId document) {
  const auto found = keys_.find(document);
  if (found == keys_.end()) return;
  if (folder_) {
    // Marking the key, dropping its revision and removing the file happen under one lock. A worker
    // still writing this key then finds it withdrawn and removes its file; one that had already
    // recorded it has both record and file removed here.
    std::lock_guard lock(written_->mutex);
    written_->withdrawn.insert(found->second);
    written_->revisions.erase(found->second);
    folder_->remove_copy(found->second);
  }
  keys_.erase(found);
}

void RecoveryWorkflow::refresh_copy(Ctx& ctx, engine::DocumentId document) {
  // The old copy goes first, also what a running writing makes of it.
  forget_copy(document);
  if (!folder_ || !ctx.settings().autosave_enabled) return;
  // Read before write_copies, which may itself make the slot busy. If an earlier writing holds the
  // slot, the call below does nothing and upkeep retries once it is free.
  refresh_waiting_ = ctx.jobs().busy(kSlot);
  write_copies(ctx);
}

void RecoveryWorkflow::forget_all_if_saved(const Ctx& ctx) {
  const auto documents = ctx.engine().documents();
  // One changed document keeps all the copies. The loop below restarts from the first key each
  // time because forget_copy erases from keys_.
  if (std::any_of(documents.begin(), documents.end(), [](const engine::Document* d) { return d->changed(); })) return;
  while (!keys_.empty()) forget_copy(keys_.begin()->first);
}

}  // namespace vl::desktop
