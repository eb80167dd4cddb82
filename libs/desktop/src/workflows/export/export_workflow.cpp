/*
 * Answers a StartExport request by preparing a job, asking for a folder and running the job on a
 * worker. The start function fills in all of the job but the folder and the catalog; the folder
 * dialog's callback adds the folder and calls run, which adds the catalog and starts the worker.
 * The job is shared between these steps and must not be changed once the worker has it.
 */
#include "export_workflow.hpp"

#include <atomic>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>

#include "desktop/core/ctx.hpp"
#include "desktop/core/jobs.hpp"
#include "desktop/core/notices.hpp"
#include "desktop/core/pickers.hpp"
#include "desktop/core/requests.hpp"
#include "desktop/core/tabs.hpp"
#include "desktop/doc_view.hpp"
#include "desktop/i18n.hpp"
#include "desktop/requests/export.hpp"
#include "engine/engine.hpp"
#include "engine/exporting.hpp"
#include "export_job.hpp"

namespace vl::desktop {
namespace {

namespace fs = std::filesystem;
using export_ui::ExportJob;

void run(Ctx& ctx, std::shared_ptr<ExportJob> job, const std::function<void()>& after_file) {
  // Asked a second time because another export may have started while the folder dialog was open.
  if (ctx.jobs().busy("export")) return ctx.notices().notify("An export is already running", {});
  job->catalog = &i18n::current();
  // Shared by the work and its ending, so the count can still be read when the worker died without
  // giving a message.
  auto written = std::make_shared<std::atomic<std::uint64_t>>(0);
  JobSpec spec;
  spec.name = "export";
  spec.thread = "vellarin-export";
  spec.slot = "export";
  spec.busy = "An export is already running";
  spec.progress = export_ui::progress_text;
  // The callback is copied into the work function, so after_file is called on the worker's thread.
  auto work = [job, written, after_file](JobProgress& progress) -> base::Result<std::string, std::string> {
    return export_ui::run_export(*job, progress, *written, after_file);
  };
  // Every outcome of the job is its message; an error here is a worker
  // that died, whose files so far stay.
  auto done = [written](Ctx& done_in, base::Result<std::string, std::string> message) {
    done_in.notices().show(message.ok() ? *message : export_ui::unexpected_text(written->load()));
  };
  if (!ctx.jobs().start<std::string>(std::move(spec), std::move(work), std::move(done)).ok()) {
    // The count is 0 because a job that never started has written no file.
    ctx.notices().show(export_ui::unexpected_text(0));
  }
}

void start(Ctx& ctx, const StartExport& asked, const std::function<void()>& after_file) {
  DocView* view = ctx.tabs().active_view();
  if (!view) return;
  const engine::Document* document = ctx.engine().document(view->id);
  if (!document) return;
  if (ctx.jobs().busy("export")) return ctx.notices().notify("An export is already running", {});
  auto job = std::make_shared<ExportJob>();
  // Taken before the dialog opens, so the export shows the document as it was when asked for, not
  // as it is once a folder is chosen.
  job->snapshot = engine::export_snapshot(*document);
  job->name = document->name();
  job->password = document->password();
  job->pages = range_pages(asked.options.pages, job->snapshot.page_count());
  job->base = engine::exporting::base_name(document->name());
  job->kind = asked.kind;
  job->options = asked.options;
  // A range that gives no page ends here, before the user is asked for a folder.
  if (job->pages.empty()) return;
  fs::path proposed;
  if (document->path()) proposed = document->path()->parent_path();
  ctx.pickers().choose({.kind = PickerKind::ChooseFolder,
                        .title = std::string(i18n::tr("Choose a folder for the exported files")),
                        .folder = std::move(proposed),
                        .typed = {"folder_request", "Folder", {}, "Choose", 360, nullptr, nullptr},
                        .about = ExportFolderChoice{},
                        .waits = true},
                       [job, after_file](Ctx& chosen_in, std::vector<fs::path> paths) {
                         job->folder = paths.front();
                         run(chosen_in, job, after_file);
                       });
}

}  // namespace

void ExportWorkflow::attach(CommandTable&, Requests& requests) {
  // Captures this, so the workflow must live as long as requests can arrive. The after_file_
  // member is read at each request, so a value set after attach still counts.
  requests.answer<StartExport>([this](Ctx& ctx, StartExport asked) { start(ctx, asked, after_file_); });
}

}  // namespace vl::desktop
