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
#include "desktop/i18n.hpp"
#include "engine/detected_fields.hpp"
#include "engine/engine.hpp"

namespace vl::desktop {
namespace {

using Proposed = std::vector<engine::ProposedField>;

struct Snapshot {
  std::string name;
  engine::FileBytes bytes;
  std::optional<std::string> password;
};

// On the worker, in an engine of its own, so that nothing the window does
// meanwhile reaches the work. Each page's fields are added to the copy as
// they are found, so that a later page's names stay clear of them as they
// do when the engine looks at every page at once.
base::Result<Proposed, std::string> propose_on_copy(const Snapshot& snapshot, JobProgress& job) {
  engine::Engine engine;
  auto opened = engine.open(snapshot.name, std::nullopt, snapshot.bytes, snapshot.password);
  if (!opened.ok()) return base::err(snapshot.name + " could not be read again");
  const engine::DocumentId id = opened.value();
  const std::uint64_t pages = engine.document(id)->view().pages.size();
  job.total.store(pages);
  Proposed found;
  for (std::uint64_t page = 0; page < pages; ++page) {
    if (job.stop.stop_requested()) return base::err(std::string("cancelled"));
    const std::uint64_t chosen[] = {page};
    auto proposed = engine.propose_form_fields(id, chosen);
    if (!proposed.ok()) return base::err(proposed.error().message());
    if (!proposed->empty()) {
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
  if (found->empty()) return ctx.notices().notify("No form fields were detected", {});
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
  auto bytes = ctx.engine().save_incremental_bytes(id);
  if (!bytes.ok()) return ctx.notices().notify("Couldn't detect form fields: {e}", {{"e", bytes.error().message()}});
  auto snapshot =
      std::make_shared<const Snapshot>(Snapshot{document->name(), std::move(bytes).value(), document->password()});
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
  spec.stamp = ctx.tabs().stamp_if(true, id);
  spec.changed = "The document changed while its form fields were detected, so none were added.";
  auto work = [snapshot](JobProgress& progress) { return propose_on_copy(*snapshot, progress); };
  auto done = [id](Ctx& ctx, base::Result<Proposed, std::string> found) { add_fields(ctx, id, std::move(found)); };
  const base::Status<std::string> started =
      ctx.jobs().start<Proposed>(std::move(spec), std::move(work), std::move(done));
  if (!started.ok()) ctx.notices().show(started.error());
}

}  // namespace vl::desktop
