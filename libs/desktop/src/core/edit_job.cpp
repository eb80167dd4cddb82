#include "desktop/core/edit_job.hpp"

#include <memory>
#include <utility>

#include "desktop/core/ctx.hpp"
#include "desktop/core/edits.hpp"
#include "desktop/core/notices.hpp"
#include "desktop/core/tabs.hpp"

namespace vl::desktop {
namespace {

// One such edit at a time: a second would find the document changed
// under it.
constexpr const char* kSlot = "whole_document_edit";

}  // namespace

bool start_edit_job(Ctx& ctx, engine::DocumentId document, engine::Edit edit, JobSpec spec,
                    std::function<void(Ctx&)> applied) {
  const std::string label = edit.label();
  auto prepared = ctx.engine().prepare(document, std::move(edit));
  if (!prepared.ok()) {
    ctx.notices().notify("{label} failed: {e}", {{"label", label}, {"e", prepared.error().message()}});
    return false;
  }
  // Shared so that the worker's copy and the result handed back are one.
  using Shared = std::shared_ptr<engine::PreparedEdit>;
  auto shared = std::make_shared<engine::PreparedEdit>(std::move(prepared).value());
  spec.slot = kSlot;
  spec.busy = "Another change to the whole document is still being made";
  spec.stamp = ctx.tabs().stamp_if(true, document);
  auto work = [shared](JobProgress& progress) -> base::Result<Shared, std::string> {
    shared->run(progress.progress());
    // An edit that does not look at the stop while it works (sanitising)
    // is still not applied once Cancel was pressed.
    if (progress.stop.stop_requested()) return base::err(std::string("cancelled"));
    return shared;
  };
  auto done = [label, applied = std::move(applied)](Ctx& c, base::Result<Shared, std::string> worked) {
    if (!worked.ok()) return c.notices().notify("{label} failed: {e}", {{"label", label}, {"e", worked.error()}});
    if (c.edits().commit(std::move(*worked.value()))) applied(c);
  };
  const base::Status<std::string> started = ctx.jobs().start<Shared>(std::move(spec), std::move(work), std::move(done));
  if (!started.ok()) ctx.notices().show(started.error());
  return started.ok();
}

}  // namespace vl::desktop
