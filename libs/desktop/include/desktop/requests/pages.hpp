// What the organise view and the insert-files workflow answer: files' pages
// inserted, dropped files, page actions, steps back and forward.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.hpp"
#include "desktop/file_choice.hpp"
#include "engine/error.hpp"
#include "engine/session.hpp"

namespace vl::desktop {

class Ctx;

// Files' pages inserted into the active document where its organise state
// says (the insert position, else after the acted-on pages), one undo step
// each, and then selected.
struct InsertFiles {
  static constexpr std::string_view kName = "InsertFiles";
  std::vector<PreparedFile> files;
};

// Files dropped on the window at frame time `now`: the organise grid that
// shows takes all of them; `rest` gets them when none takes them.
struct DropFiles {
  static constexpr std::string_view kName = "DropFiles";
  std::vector<std::string> paths;
  double now = 0;
  std::function<void(Ctx&, std::vector<std::string>)> rest;
};

// The active tab's page action carried out once its pages or its organise
// grid are drawn (copy, cut, paste, extract, split, save, insert), as the
// grid's bar says.
struct RunPageRequest {
  static constexpr std::string_view kName = "RunPageRequest";
};

// Undo (or redo) of the document's newest step; a step that may have
// changed the pages lets go of the grid's picked pages. done gets the
// step's label or the engine's refusal.
struct StepHistory {
  static constexpr std::string_view kName = "StepHistory";
  engine::DocumentId document = 0;
  bool undo = true;
  std::function<void(base::Result<std::string, engine::EngineError>)> done;
};

}  // namespace vl::desktop
