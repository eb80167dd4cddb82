#include "desktop/core/edits.hpp"

#include "desktop/core/notices.hpp"

namespace vl::desktop {
namespace {

const engine::UndoEntry* newest_step(const engine::Document& document) {
  const engine::ParsedDocument* parsed = document.parsed();
  return parsed && !parsed->undo.empty() ? &parsed->undo.back() : nullptr;
}

// The steps after `newest` in the history. The history only grows at its
// end and drops its oldest steps, which keeps every other step in place.
std::size_t steps_after(const engine::Document& document, const engine::UndoEntry* newest) {
  const engine::ParsedDocument* parsed = document.parsed();
  if (!parsed) return 0;
  const std::deque<engine::UndoEntry>& undo = parsed->undo;
  if (!newest) return undo.size();
  for (std::size_t i = undo.size(); i-- > 0;) {
    if (&undo[i] == newest) return undo.size() - 1 - i;
  }
  return 0;
}

}  // namespace

bool Edits::apply(engine::DocumentId document, engine::Edit edit) {
  const std::string label = edit.label();
  if (auto applied = engine_.apply(document, std::move(edit)); !applied.ok()) {
    notices_.notify("{label} failed: {e}", {{"label", label}, {"e", applied.error().message()}});
    return false;
  }
  return true;
}

bool Edits::commit(engine::PreparedEdit prepared) {
  const std::string label = prepared.label();
  if (auto committed = engine_.commit(std::move(prepared)); !committed.ok()) {
    notices_.notify("{label} failed: {e}", {{"label", label}, {"e", committed.error().message()}});
    return false;
  }
  return true;
}

Edits::Checkpoint Edits::checkpoint() const {
  Checkpoint mark;
  for (const engine::Document* document : engine_.documents()) mark.newest[document->id()] = newest_step(*document);
  return mark;
}

std::size_t Edits::roll_back(const Checkpoint& since) {
  std::size_t undone = 0;
  for (const auto& [id, newest] : since.newest) {
    const engine::Document* document = engine_.document(id);
    for (std::size_t steps = document ? steps_after(*document, newest) : 0; steps > 0; --steps) {
      if (!engine_.undo(id).ok()) break;
      ++undone;
    }
  }
  return undone;
}

}  // namespace vl::desktop
