// An edit applied as one undo step whose engine sentences ("Cleared 12
// fields", "Imported 6 values from data.xfdf") become the notice.
#pragma once

#include <string>
#include <vector>

#include "engine/engine.hpp"

namespace vl::desktop {

class Ctx;

// Edits::apply, then the sentences the engine told of the edit, joined;
// whether it applied. A refusal is the notice as Edits::apply puts it.
bool apply_and_tell(Ctx& ctx, engine::DocumentId document, engine::Edit edit);

// The sentences an edit told, each begun in capitals, joined by ". ";
// empty when it told none.
std::string told_sentences(const std::vector<std::string>& notes);

}  // namespace vl::desktop
