// edit_undo and edit_redo: one step back or forth in a document's history.
#include "handlers.hpp"

namespace vl::automation {
namespace {

enum class Step { Undo, Redo };

// Serves both directions; the step picks the engine call and the result key. The engine's error,
// when a step fails, is passed on as a tool error.
JsonResult history_step(Session& session, const Json& args, Step step) {
  VL_TRY(const engine::Document* document, session.doc_arg(args));
  const engine::DocumentId id = document->id();
  auto label = step == Step::Undo ? session.engine().undo(id) : session.engine().redo(id);
  if (!label.ok()) return base::err(ToolError::from_error(label.error()));
  // The document is looked up again so that the summary describes it after the step.
  VL_TRY(const engine::Document* after, session.doc_arg(args));
  return Json{{step == Step::Undo ? "undone" : "redone", label.value()}, {"document", document_summary(*after)}};
}

}  // namespace

JsonResult edit_undo(Session& session, const Json& args) { return history_step(session, args, Step::Undo); }

JsonResult edit_redo(Session& session, const Json& args) { return history_step(session, args, Step::Redo); }

}  // namespace vl::automation
