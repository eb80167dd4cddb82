/*
 * Finds form fields on a worker's copy of the active document and adds them to the real one
 * afterwards. The detect method makes the copy and starts the job, propose_on_copy gathers the
 * fields page by page, and add_fields applies the whole list as a single edit and tells the
 * result. The window's engine is used only before and after the work, never by the worker.
 */
#include "detect_fields_workflow.hpp"

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/progress.hpp"
#include "desktop/core/commands.hpp"
#include "desktop/core/ctx.hpp"
#include "desktop/core/edits.hpp"
#include "desktop/core/jobs.hpp"
#include "desktop/core/notices.hpp"
#include "desktop/core/tabs.hpp"
#include "desktop/core/worker_copy.hpp"
#include "desktop/i18n.hpp"
#include "engine/detected_fields.hpp"
#include "engine/engine.hpp"

namespace vl::desktop {
namespace {

using Proposed = std::vector<engine::ProposedField>;

// On the worker, in an engine of its own, so that nothing the window does
// meanwhile reaches the work. Each page's fields are added to the copy as
// they are found, so that a later page's names stay clear of them as they
// do when the engine looks at every page at once.
base::Result<Proposed, std::string> propose_on_copy(const WorkerCopy& copy, JobProgress& job) {
  engine::Engine engine;
  VL_TRY(const engine::DocumentId id, reopen(engine, copy));
  const std::uint64_t pages = engine.document(id)->view().pages.size();
  // Until this is stored the total is 0, which the progress text takes as nothing to show yet.
  job.total.store(pages);
  Proposed found;
  for (std::uint64_t page = 0; page < pages; ++page) {
    if (job.stop.stop_requested()) return base::err(std::string("cancelled"));
    // One page for each call, so that progress can move and a stop can be noticed between pages.
    const std::uint64_t chosen[] = {page};
    auto proposed = engine.propose_form_fields(id, chosen);
    if (!proposed.ok()) return base::err(proposed.error().message());
    if (!proposed->empty()) {
      // This changes the worker's copy alone. The same fields are also kept in the list, from
      // which the window's document gets them later.
      if (auto added = engine.apply(id, engine::detected_fields_edit(*proposed)); !added.ok()) {
        return base::err(added.error().message());
      }
      found.insert(found.end(), proposed->begin(), proposed->end());
    }
    job.done.store(page + 1);
  }
  return found;
}

void add_fields(Ctx& ctx, engine::DocumentId document, base::Result<Proposed, std::string> found) {
  if (!found.ok()) return ctx.notices().notify("Couldn't detect form fields: {e}", {{"e", found.error()}});
  // An empty list ends here, so no edit without fields is applied.
  if (found->empty()) return ctx.notices().notify("No form fields were detected", {});
  // A refused edit ends here, so that no count is told for fields that were not added.
  if (!ctx.edits().apply(document, engine::detected_fields_edit(*found))) return;
  if (found->size() == 1) return ctx.notices().notify("Detected 1 form field", {});
  ctx.notices().notify("Detected {n} form fields", {{"n", std::to_string(found->size())}});
}

}  // namespace

void DetectFieldsWorkflow::attach(CommandTable& commands, Requests&) {
  commands.add("form.detect", {[](Ctx& ctx) { detect(ctx); }, nullptr});
}

void DetectFieldsWorkflow::detect(Ctx& ctx) {
  const DocView* view = ctx.tabs().active_view();
  const engine::Document* document = view ? ctx.engine().document(view->id) : nullptr;
  if (!document) return;
  const engine::DocumentId id = view->id;
  auto copy = worker_copy(ctx.engine(), id);
  if (!copy.ok()) return ctx.notices().notify("Couldn't detect form fields: {e}", {{"e", copy.error()}});
  // Shared so that the work function stays copyable without copying the document's data.
  auto shared = std::make_shared<const WorkerCopy>(std::move(copy).value());
  JobSpec spec;
  spec.name = "detect_fields";
  spec.thread = "vellarin-detect";
  spec.slot = "detect_fields";
  spec.busy = "Form fields are already being detected";
  spec.progress = [](std::uint64_t done, std::uint64_t total) {
    // The worker has not counted the pages yet: nothing worth a line.
    if (total == 0) return std::string();
    return i18n::fill(i18n::tr("Detecting form fields: page {n} of {total}\u2026"),
                      {{"n", std::to_string(base::working_on(done, total))}, {"total", std::to_string(total)}});
  };
  // The stamp is taken before the work starts and goes with the message below: fields found on the
  // old pages may not fit a document edited since.
  spec.stamp = ctx.tabs().stamp_if(true, id);
  spec.changed = "The document changed while its form fields were detected, so none were added.";
  auto work = [shared](JobProgress& progress) { return propose_on_copy(*shared, progress); };
  // Carries the id and not the document pointer, which may no longer be valid when the job ends.
  auto done = [id](Ctx& ctx, base::Result<Proposed, std::string> found) { add_fields(ctx, id, std::move(found)); };
  const base::Status<std::string> started =
      ctx.jobs().start<Proposed>(std::move(spec), std::move(work), std::move(done));
  if (!started.ok()) ctx.notices().show(started.error());
}

}  // namespace vl::desktop
