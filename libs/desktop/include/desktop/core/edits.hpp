// Applying an engine edit to a document as one undo step, its refusal
// shown as the notice; and going back over the steps applied since a
// checkpoint when what applied them failed halfway.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/engine.hpp"

namespace vl::desktop {

class Ctx;
class Notices;
class Requests;

class Edits {
 public:
  Edits(engine::Engine& engine, Notices& notices) : engine_(engine), notices_(notices) {}
  // "{label} failed: {e}" when the engine refuses it; whether it applied.
  // An applied edit is told to the document's view. An edit that would
  // break signatures goes to the signed-edit ask instead, when there is
  // one, and is not applied now.
  bool apply(engine::DocumentId document, engine::Edit edit);
  // The same for an edit worked out on a worker (engine::PreparedEdit).
  bool commit(engine::PreparedEdit prepared);
  // apply without looking at the signatures: for an edit the user agreed to.
  bool apply_confirmed(engine::DocumentId document, engine::Edit edit);
  using SignedEditAsk = std::function<void(engine::DocumentId, engine::Edit, std::vector<engine::BrokenSignature>)>;
  void ask_before_breaking_signatures(SignedEditAsk ask) { ask_ = std::move(ask); }
  // What the views keep of a document's pages follows its edits and its
  // steps back and forward: an applied edit is told to the document view
  // (ViewFollowsEdit), and undo and redo go through the organise view
  // (StepHistory), which keeps the picked pages; without them (nothing
  // told) only the engine steps.
  void tell_views(Requests& requests, Ctx& ctx) {
    requests_ = &requests;
    ctx_ = &ctx;
  }
  // Undoes (or redoes) the document's newest step: its label.
  base::Result<std::string, engine::EngineError> step(engine::DocumentId document, bool undo);

  // Each open document's newest undo step at one moment.
  struct Checkpoint {
    std::map<engine::DocumentId, const engine::UndoEntry*> newest;
  };
  Checkpoint checkpoint() const;
  // Undoes in each document that was open then the steps applied after
  // it; a history that lost that step meanwhile (undone, or pushed out by
  // more steps than it keeps) is left alone. The number of steps undone.
  std::size_t roll_back(const Checkpoint& since);

 private:
  engine::Engine& engine_;
  Notices& notices_;
  SignedEditAsk ask_;
  Requests* requests_ = nullptr;
  Ctx* ctx_ = nullptr;
};

}  // namespace vl::desktop
