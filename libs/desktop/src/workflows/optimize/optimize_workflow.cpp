/*
 * Makes an optimized copy of the active tab's document on a worker and offers it for saving,
 * leaving the document itself as it is. A run starts from the command or a StartOptimize request:
 * start() prepares the job, the worker runs it, and finish() turns the result into a notice or a
 * ChooseSaveFile request, whose answer ends in write_copy(). The worker and the progress line
 * share just the current stage, behind a mutex. What the later steps need to know of the document
 * is copied into Started before the job begins.
 */
#include "optimize_workflow.hpp"

#include <cmath>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

#include "core/file_filters.hpp"
#include "desktop/core/commands.hpp"
#include "desktop/core/ctx.hpp"
#include "desktop/core/jobs.hpp"
#include "desktop/core/notices.hpp"
#include "desktop/core/requests.hpp"
#include "desktop/core/tabs.hpp"
#include "desktop/doc_view.hpp"
#include "desktop/format_bytes.hpp"
#include "desktop/i18n.hpp"
#include "desktop/models/optimize_choices.hpp"
#include "desktop/requests/files.hpp"
#include "desktop/requests/optimize.hpp"
#include "engine/engine.hpp"
#include "platform/staging.hpp"

namespace vl::desktop {
namespace {

namespace fs = std::filesystem;
using engine::optimizer::Stage;

// The progress bar's steps over the whole job.
constexpr std::uint64_t kSteps = 1000;

// The stage the worker reached, read by the progress line on the UI thread.
class StageNow {
 public:
  void set(const Stage& stage) {
    std::lock_guard lock(mutex_);
    stage_ = stage;
  }
  // Returned by value, so the progress text is built after the lock is released and never holds up
  // the worker.
  Stage get() const {
    std::lock_guard lock(mutex_);
    return stage_;
  }

 private:
  mutable std::mutex mutex_;
  // A stage to show if the progress line is drawn before the worker's first report.
  Stage stage_ = engine::optimizer::stage::RemovingUserData{};
};

// What the worker hands back: the copy, or none when it was cancelled.
struct Finished {
  // Empty means cancelled; a failure travels as the error of the Result around this instead.
  std::optional<engine::optimizer::Outcome> outcome;
};

// What the finished run is told about the document it started from.
struct Started {
  engine::DocumentId document = 0;
  std::string name;
  std::uint64_t before = 0;  // the document's file as it was read
  bool from_dialog = false;
};

// The baseline for the size comparison: the parsed file's data when there is one, else the source
// bytes.
std::uint64_t size_as_read(const engine::Document& document) {
  return document.parsed() ? document.parsed()->document.data()->size() : document.source_bytes()->size();
}

void write_copy(Ctx& ctx, const Started& started, const std::string& detail, const engine::FileBytes& bytes,
                const fs::path& path) {
  const auto written = platform::staging::replace_file(path, bytes->span(), platform::staging::NameForm::Desktop);
  if (!written.ok()) {
    return ctx.notices().notify("Couldn't write {path}: {e}",
                                {{"path", path.string()}, {"e", written.error().message}});
  }
  ctx.notices().show(optimize_ui::saved_text(path.string(), started.before, bytes->size(), detail));
}

// Every run that gets past the checks in start() ends here, also one that couldn't be prepared or
// started. The closed tab is checked before the dialog is asked for, because choose_save_file
// returns without a word when the document is gone.
void finish(Ctx& ctx, const Started& started, base::Result<Finished, std::string> finished) {
  if (!finished.ok()) {
    return ctx.notices().notify("Couldn't optimize the file: {e}", {{"e", finished.error()}});
  }
  if (!finished->outcome) return ctx.notices().notify("Optimization cancelled", {});
  // The user waited for this copy: say why it never comes.
  if (!ctx.engine().document(started.document)) {
    return ctx.notices().notify("The optimized copy of {name} was not saved because its tab was closed.",
                                {{"name", started.name}});
  }
  const engine::optimizer::Outcome& outcome = *finished->outcome;
  const std::uint64_t after = outcome.bytes->size();
  if (!optimize_ui::offers_copy(started.from_dialog, started.before, after)) {
    return ctx.notices().notify("This file is already as small as it can be made ({size}). No copy was saved.",
                                {{"size", format_bytes(started.before)}});
  }
  const std::string detail = started.from_dialog
                                 ? optimize_ui::result_details(optimize_ui::images_optimized(outcome.report),
                                                               optimize_ui::items_discarded(outcome.sanitized))
                                 : std::string();
  // The dialog answers after this function has returned, so the callback holds its own copies of
  // started, detail and the bytes; a reference to outcome would dangle by then.
  ctx.requests().ask(ctx,
                     ChooseSaveFile{started.document,
                                    optimize_ui::copy_name(started.name, optimize_ui::copy_word(started.from_dialog)),
                                    {pdf_filter()},
                                    [started, detail, bytes = outcome.bytes](Ctx& chosen_in, const fs::path& path) {
                                      write_copy(chosen_in, started, detail, bytes, path);
                                    }});
}

void start(Ctx& ctx, StartOptimize asked) {
  DocView* view = ctx.tabs().active_view();
  if (!view) return;
  const engine::Document* document = ctx.engine().document(view->id);
  if (!document) return;
  // Asked before preparing, so a second request costs no preparation while a run is under way.
  if (ctx.jobs().busy("optimize")) return ctx.notices().notify("Optimization is already running", {});
  const Started started{view->id, document->name(), size_as_read(*document), asked.from_dialog};
  auto prepared = ctx.engine().prepare_optimize(view->id, asked.options, std::move(asked.discard));
  if (!prepared.ok()) return finish(ctx, started, base::err(prepared.error().message()));

  auto stage = std::make_shared<StageNow>();
  // Shared so that the work can move the job out through the pointer; it can therefore run only
  // once.
  auto job = std::make_shared<engine::optimizer::OptimizeJob>(std::move(prepared).value());
  JobSpec spec;
  spec.name = "optimize";
  spec.thread = "vellarin-optimize";
  spec.slot = "optimize";
  spec.busy = "Optimization is already running";
  spec.progress = [stage](std::uint64_t, std::uint64_t) { return optimize_ui::progress_text(stage->get()); };
  auto work = [job, stage](JobProgress& progress) -> base::Result<Finished, std::string> {
    auto outcome = engine::optimizer::run_job_guarded(std::move(*job), [&](const Stage& now) {
      stage->set(now);
      progress.total.store(kSteps);
      // The fraction becomes whole steps: 0.3337 gives 333.7, rounded to 334 of 1000.
      progress.done.store(static_cast<std::uint64_t>(std::lround(engine::optimizer::fraction(now) * kSteps)));
      // False asks the run to stop. The request is looked at only when a stage is reported, so
      // cancelling takes effect at the next report.
      return !progress.stop.stop_requested();
    });
    // Success is tested first: a run that finished despite a late stop still delivers its copy.
    // Once a stop was asked for, any failure counts as the cancellation.
    if (outcome.ok()) return Finished{std::move(outcome).value()};
    if (progress.stop.stop_requested()) return Finished{};
    return base::err(outcome.error().message());
  };
  auto done = [started](Ctx& done_in, base::Result<Finished, std::string> finished) {
    finish(done_in, started, std::move(finished));
  };
  const base::Status<std::string> running =
      ctx.jobs().start<Finished>(std::move(spec), std::move(work), std::move(done));
  // The done callback took a copy of started, so it is still whole here for the notice.
  if (!running.ok()) finish(ctx, started, base::err(running.error()));
}

}  // namespace

void OptimizeWorkflow::attach(CommandTable& commands, Requests& requests) {
  commands.add("optimize.reduce", {[](Ctx& ctx) { start(ctx, StartOptimize{}); }, nullptr});
  requests.answer<StartOptimize>([](Ctx& ctx, StartOptimize asked) { start(ctx, std::move(asked)); });
  requests.expect<ChooseSaveFile>();
}

}  // namespace vl::desktop
