// A whole-document edit (applying redactions, removing hidden information,
// sanitising) worked out on a worker, so that a long one does not stop the
// window: the engine copies the document on the UI thread, the worker
// works the edit out on the copy with the job's progress card, and the
// result becomes the document's state on the UI thread as one undo step.
// A document changed meanwhile keeps its changes and gets none of the
// edit's.
#pragma once

#include <functional>
#include <string>

#include "desktop/core/jobs.hpp"
#include "engine/engine.hpp"

namespace vl::desktop {

// spec names the job and its progress text; its slot, busy text and stamp
// are set here. applied runs on the UI thread once the edit is the
// document's. "{label} failed: {e}" when the engine refuses or fails it,
// "cancelled" after Cancel; whether the job started.
bool start_edit_job(Ctx& ctx, engine::DocumentId document, engine::Edit edit, JobSpec spec,
                    std::function<void(Ctx&)> applied);

}  // namespace vl::desktop
