/*
 * Passes layer visibility changes, from a clicked link or a direct switch, to the engine under the
 * view's id.
 */
#include "desktop/canvas/layer_links.hpp"
#include "desktop/canvas/canvas_state.hpp"

#include <utility>
#include <vector>

namespace vl::desktop::canvas {

void apply_clicked_layer_states(engine::Engine& engine, DocView& view) {
  // Taking the action out leaves the slot empty, so one click is applied once.
  const std::optional<render::inspect::link::SetLayerState> action =
      std::exchange(canvas_state(view).layer_states_to_apply, std::nullopt);
  if (!action) return;
  // The engine's state bytes: on 0, off 1, any other over.
  std::vector<std::pair<std::uint8_t, cos::ObjectId>> switches;
  for (const auto& [mode, layer] : action->changes) {
    // A change without a mode is left out; if none remain, the engine is not called.
    if (!mode) continue;
    const std::uint8_t state = *mode == render::inspect::LayerMode::On    ? 0
                               : *mode == render::inspect::LayerMode::Off ? 1
                                                                          : 2;
    switches.emplace_back(state, layer);
  }
  if (!switches.empty()) engine.apply_layer_states(view.id, switches, action->preserve_radio_groups);
}

bool show_layer(engine::Engine& engine, DocView& view, std::size_t layer, bool visible,
                std::vector<shell::TextureId>& retired) {
  if (!engine.set_layer_visible(view.id, layer, visible)) return false;
  // The held images show the old layers. Their texture ids go to the caller's list, and a refused
  // change leaves them alone.
  for (const std::uint64_t texture : canvas_state(view).images.clear()) retired.push_back(texture);
  return true;
}

}  // namespace vl::desktop::canvas
