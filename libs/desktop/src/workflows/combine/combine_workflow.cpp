#include "combine_workflow.hpp"

#include <memory>
#include <utility>

#include "desktop/core/ctx.hpp"
#include "desktop/core/jobs.hpp"
#include "desktop/core/notices.hpp"
#include "desktop/core/requests.hpp"
#include "desktop/core/tabs.hpp"
#include "desktop/i18n.hpp"
#include "engine/engine.hpp"

namespace vl::desktop {

void CombineWorkflow::attach(CommandTable&, Requests& requests) {
  requests.answer<CombineFiles>([](Ctx& ctx, CombineFiles asked) {
    const auto files = std::make_shared<const CombineFiles>(std::move(asked));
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
    auto work = [&engine, files](JobProgress& progress) -> base::Result<engine::FileBytes, std::string> {
      auto combined = engine.combine(files->inputs, files->keys, files->passwords, progress.progress());
      if (!combined.ok()) return base::err(combined.error().message());
      return std::move(combined).value();
    };
    auto done = [files](Ctx& ctx, base::Result<engine::FileBytes, std::string> combined) {
      if (!combined.ok()) return ctx.notices().notify("Couldn't combine files: {e}", {{"e", combined.error()}});
      if (files->combined) files->combined(ctx);
      ctx.tabs().open_result(ctx, "Combined.pdf", std::move(combined).value(),
                             i18n::fill(i18n::tr("Combined {n} files"), {{"n", std::to_string(files->files)}}));
    };
    const base::Status<std::string> started =
        ctx.jobs().start<engine::FileBytes>(std::move(spec), std::move(work), std::move(done));
    if (!started.ok()) ctx.notices().show(started.error());
  });
}

}  // namespace vl::desktop
