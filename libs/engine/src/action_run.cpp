// A batch action on one file's bytes, in an engine of its own so that no
// open document of the caller is touched and nothing survives the call.
#include "engine/actions.hpp"
#include "engine/engine.hpp"

namespace vl::engine::actions {

FileOutcome run_on_file(const Action& action, std::string name, FileBytes bytes) {
  Engine engine;
  auto opened = engine.open(name, std::nullopt, std::move(bytes), std::nullopt);
  if (!opened.ok()) return FileFailed{opened.error().message()};
  DocumentId id = opened.value();
  if (const auto& reason = engine.document(id)->not_editable_reason()) return FileFailed{*reason};

  std::vector<std::string> report;
  for (const Step& step : action.steps) {
    auto outcome = run_step(engine, id, step, report);
    if (!outcome.ok()) return FileFailed{std::string(step.label()) + ": " + outcome.error().message()};
    if (const auto* reopened = std::get_if<Reopened>(&outcome.value())) id = reopened->id;
  }

  const Document* document = engine.document(id);
  if (document == nullptr) return FileFailed{"the document was lost"};
  // A signed file grows by an update, so that its signatures stay valid.
  auto saved = document->is_signed() ? engine.save_incremental_bytes(id) : engine.save_full_bytes(id);
  if (!saved.ok()) return FileFailed{saved.error().message()};
  // Read back before anyone writes them, as every save is.
  auto checked = engine.check_saved_bytes(id, std::move(saved).value());
  if (!checked.ok()) return FileFailed{checked.error().message()};
  return FileDone{std::move(name), std::move(report), checked.value().bytes()};
}

}  // namespace vl::engine::actions
