// A clicked layer-state link turns the document's layers as the link
// says. The view changes, not the file.
#pragma once

#include <cstddef>
#include <vector>

#include "desktop/doc_view.hpp"
#include "engine/engine.hpp"
#include "shell/context.hpp"

namespace vl::desktop::canvas {

// Applies and clears the view's layer_states_to_apply, if any: each switch
// on, off or over in the link's order, with the link's radio-group rule.
// Switches the file gives before any state word are skipped.
void apply_clicked_layer_states(engine::Engine& engine, DocView& view);

// Shows or hides the layer at that index of the document's layer list;
// whether its visibility changed. Only then are the view's page images
// dropped (their textures go to retired), so a toggle that changes
// nothing keeps what is on screen.
bool show_layer(engine::Engine& engine, DocView& view, std::size_t layer, bool visible,
                std::vector<shell::TextureId>& retired);

}  // namespace vl::desktop::canvas
