// Applying an engine edit to a document as one undo step, its refusal
// shown as the notice.
#pragma once

#include "engine/engine.hpp"

namespace vl::desktop {

class Notices;

class Edits {
 public:
  Edits(engine::Engine& engine, Notices& notices) : engine_(engine), notices_(notices) {}
  // "{label} failed: {e}" when the engine refuses it; whether it applied.
  bool apply(engine::DocumentId document, engine::Edit edit);

 private:
  engine::Engine& engine_;
  Notices& notices_;
};

}  // namespace vl::desktop
