/*
 * Runs a file-joining request as a background job and opens the joined bytes as a new tab. The
 * request is moved into one shared object that both the work callback and the completion callback
 * hold, so the inputs, keys and passwords last until the job is through. The worker hands back
 * either the joined file or an error text, and the completion callback turns that into a tab or a
 * notice.
 */
#include "combine_workflow.hpp"

#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "desktop/core/ctx.hpp"
#include "desktop/core/jobs.hpp"
#include "desktop/core/notices.hpp"
#include "desktop/core/requests.hpp"
#include "desktop/core/tabs.hpp"
#include "desktop/i18n.hpp"
#include "desktop/requests/combine.hpp"
#include "desktop/requests/core.hpp"
#include "engine/engine.hpp"

namespace vl::desktop {
namespace {

// The combined file is a new document without a password, so it opens
// as it is.
void open_combined(Ctx& ctx, engine::FileBytes bytes, const std::string& message) {
  auto opened = ctx.engine().open_bytes("Combined.pdf", bytes);
  if (!opened.ok()) return ctx.notices().notify("Couldn't open the result: {e}", {{"e", opened.error().message()}});
  if (!ctx.engine().document(opened.value())) return;
  ctx.requests().ask(ctx, AddTab{opened.value(), std::nullopt});
  // The message is translated and filled in already, so it goes through show; notify is for
  // templates with a placeholder such as {e}.
  ctx.notices().show(message);
}

// "Combined {n} files", and what became of the protected ones.
std::string combined_message(std::size_t files, std::size_t unlocked) {
  // With 3 files and 1 unlocked this gives "Combined 3 files. 1 protected file was unlocked; the
  // combined file has no password"; with 0 unlocked the first sentence stands alone.
  std::string message = i18n::fill(i18n::tr("Combined {n} files"), {{"n", std::to_string(files)}});
  if (unlocked == 1) {
    message += ". " + std::string(i18n::tr("1 protected file was unlocked; the combined file has no password"));
  } else if (unlocked > 1) {
    message += ". " + i18n::fill(i18n::tr("{n} protected files were unlocked; the combined file has no password"),
                                 {{"n", std::to_string(unlocked)}});
  }
  return message;
}

}  // namespace

void CombineWorkflow::attach(CommandTable&, Requests& requests) {
  requests.answer<CombineFiles>([](Ctx& ctx, CombineFiles asked) {
    // Const, because the worker thread and the completion callback read the same object without a
    // lock.
    const auto files = std::make_shared<const CombineFiles>(std::move(asked));
    // The job keeps this reference, so the engine must outlive the worker.
    const engine::Engine& engine = ctx.engine();
    JobSpec spec;
    spec.name = "combine";
    spec.thread = "vellarin-combine";
    spec.slot = "combine";
    spec.busy = "The files are already being combined";
    spec.progress = [](std::uint64_t done, std::uint64_t total) {
      return i18n::fill(i18n::tr("Combining files\u2026 {n} of {count}"),
                        {{"n", std::to_string(done)}, {"count", std::to_string(total)}});
    };
    // The worker gets only the engine, whose combining reads nothing of the
    // open sessions, and the inputs it shares with no one.
    auto work = [&engine, files](JobProgress& progress) -> base::Result<engine::CombinedFile, std::string> {
      auto combined = engine.combine(files->inputs, files->keys, files->passwords, progress.progress());
      if (!combined.ok()) return base::err(combined.error().message());
      return std::move(combined).value();
    };
    auto done = [files](Ctx& ctx, base::Result<engine::CombinedFile, std::string> combined) {
      if (!combined.ok()) return ctx.notices().notify("Couldn't combine files: {e}", {{"e", combined.error()}});
      // The asker's optional callback runs once the joining succeeded but before the result is
      // opened, so it says nothing about whether a tab appeared.
      if (files->combined) files->combined(ctx);
      engine::CombinedFile made = std::move(combined).value();
      open_combined(ctx, std::move(made.bytes), combined_message(files->files, made.unlocked));
    };
    const base::Status<std::string> started =
        ctx.jobs().start<engine::CombinedFile>(std::move(spec), std::move(work), std::move(done));
    if (!started.ok()) ctx.notices().show(started.error());
  });
  requests.expect<AddTab>();
}

}  // namespace vl::desktop
