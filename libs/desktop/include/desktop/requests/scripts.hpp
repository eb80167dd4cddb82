// Scripts a document's fields run, asked of the piece that runs scripts.
#pragma once

#include <string>
#include <string_view>

#include "engine/session.hpp"

namespace vl::desktop {

// A field's script (a push button's click) run in its document for that
// field: what it changed is one undo step, its lines go to the JavaScript
// Console and its requests and alerts follow as a console run's do; a run
// the engine refuses shows "{field}: {e}".
struct RunFieldScript {
  static constexpr std::string_view kName = "RunFieldScript";
  engine::DocumentId document = 0;
  std::string field;
  std::string script;
};

}  // namespace vl::desktop
