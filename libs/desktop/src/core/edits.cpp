#include "desktop/core/edits.hpp"

#include "desktop/core/group_moves.hpp"
#include "desktop/core/notices.hpp"
#include "desktop/core/requests.hpp"
#include "desktop/i18n.hpp"
#include "desktop/requests/pages.hpp"
#include "desktop/requests/view.hpp"

namespace vl::desktop {
namespace {

const engine::UndoEntry* newest_step(const engine::Document& document) {
  const engine::ParsedDocument* parsed = document.parsed();
  return parsed && !parsed->undo.empty() ? &parsed->undo.back() : nullptr;
}

// What a refusal says: a group move's own refusals in the window's words,
// which tell the user what to do; others as the engine puts them.
std::string refusal_text(bool group_move, const engine::EngineError& error) {
  const bool own = error.is<edit::Error>() || error.is<engine::EngineError::Message>();
  if (own && group_move) {
    return std::string(i18n::tr(move_error_message(error.message())));
  }
  return error.message();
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

std::uint64_t page_count(const engine::Document* document) { return document ? document->view().pages.size() : 0; }

}  // namespace

bool Edits::apply(engine::DocumentId document, engine::Edit edit) {
  if (ask_) {
    // A refusal is left to the apply below, which words it.
    auto broken = engine_.signatures_broken_by(document, edit);
    if (broken.ok() && !broken->empty()) {
      ask_(document, std::move(edit), std::move(broken).value());
      return false;
    }
  }
  return apply_confirmed(document, std::move(edit));
}

bool Edits::apply_confirmed(engine::DocumentId document, engine::Edit edit) {
  const std::string label = edit.label();
  const bool group_move = std::holds_alternative<engine::MoveObjects>(edit.value());
  // The view learns what was applied once the engine has taken it.
  const engine::Edit applied_edit = edit;
  const std::uint64_t pages_before = page_count(engine_.document(document));
  if (auto applied = engine_.apply(document, std::move(edit)); !applied.ok()) {
    notices_.notify("{label} failed: {e}", {{"label", label}, {"e", refusal_text(group_move, applied.error())}});
    return false;
  }
  const engine::Document* session = engine_.document(document);
  if (session && requests_) {
    requests_->ask(*ctx_, ViewFollowsEdit{document, applied_edit, session->revision(), pages_before});
  }
  return true;
}

base::Result<std::string, engine::EngineError> Edits::step(engine::DocumentId document, bool undo) {
  std::optional<base::Result<std::string, engine::EngineError>> stepped;
  if (requests_) {
    requests_->ask(*ctx_, StepHistory{document, undo, [&stepped](base::Result<std::string, engine::EngineError> done) {
                                        stepped = std::move(done);
                                      }});
  }
  if (stepped) return std::move(*stepped);
  return undo ? engine_.undo(document) : engine_.redo(document);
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
      if (!step(id, true).ok()) break;
      ++undone;
    }
  }
  return undone;
}

}  // namespace vl::desktop
