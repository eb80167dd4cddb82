// A clicked layer-state link turns the document's layers as the link
// says. The view changes, not the file.
#pragma once

#include "desktop/doc_view.hpp"
#include "engine/engine.hpp"

namespace vl::desktop::canvas {

// Applies and clears the view's layer_states_to_apply, if any: each switch
// on, off or over in the link's order, with the link's radio-group rule.
// Switches the file gives before any state word are skipped.
void apply_clicked_layer_states(engine::Engine& engine, DocView& view);

}  // namespace vl::desktop::canvas
