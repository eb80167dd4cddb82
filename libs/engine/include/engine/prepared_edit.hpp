// An edit worked out away from the thread that owns the engine, for edits
// that walk the whole document (applying redactions, sanitising):
// Engine::prepare copies the session's document as it is now (the copy
// costs O(changes)), run() works the edit out on that copy on any thread
// while the session stays in use, together with the view the session
// reads again after it (the new bytes, their viewing reader, the display
// copy), and Engine::commit makes the result the session's state as one
// undo step, as Engine::apply would have.
//
// Thread-safety: run() on one thread at a time; the copy shares only the
// document's immutable parts and locked caches with the session.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "base/progress.hpp"
#include "base/result.hpp"
#include "cos/document.hpp"
#include "engine/dispatch.hpp"
#include "engine/edit.hpp"
#include "engine/edit_context.hpp"
#include "engine/error.hpp"
#include "engine/session.hpp"

namespace vl::engine {

class PreparedEdit {
 public:
  PreparedEdit(PreparedEdit&&) = default;
  PreparedEdit& operator=(PreparedEdit&&) = default;

  // Works the edit out on the copy; an edit asked to stop fails with
  // "cancelled". The outcome waits for commit, which reports it.
  void run(const base::Progress& progress = {});
  const std::string& label() const { return label_; }

 private:
  friend class Engine;
  PreparedEdit(DocumentId id, std::uint64_t version_key, FileBytes base, Edit edit, cos::Document working,
               EditContext context, bool is_signed, std::optional<Passwords> derive_with);

  DocumentId id_;
  // The session's state it was copied from: commit refuses any other.
  std::uint64_t version_key_;
  FileBytes base_;
  Edit edit_;
  std::string label_;
  cos::Document working_;
  EditContext context_;
  bool is_signed_;
  // The passwords after the edit, when run derives the view too: edits of
  // the whole document or its fields outside XFA forms, whose commit
  // changes the copy no more and reads the view in full.
  std::optional<Passwords> derive_with_;
  // None until run.
  std::optional<base::Result<DispatchResult, EngineError>> outcome_;
  std::optional<base::Result<DerivedView, EngineError>> derived_;
};

}  // namespace vl::engine
