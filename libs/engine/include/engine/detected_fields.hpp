// The edit that adds proposed form fields, shared by the engine's own
// detection and by callers that propose fields elsewhere (a worker's copy
// of the document) and add them to the open one later.
#pragma once

#include <span>

#include "engine/edit.hpp"
#include "engine/engine.hpp"

namespace vl::engine {

// The proposed fields added as one step, "Detect form fields": text fields
// and check boxes of the proposed names at their rectangles.
Edit detected_fields_edit(std::span<const ProposedField> proposed);

}  // namespace vl::engine
