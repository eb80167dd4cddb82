// Hiding comments and showing or hiding layers: choices of the session's
// render options that never change the file.
#include <algorithm>

#include "detail/revision.hpp"
#include "engine/engine.hpp"

namespace vl::engine {

namespace {

// A copy of the flags in layer order, taken before and after a batch to see whether it had any net
// effect.
std::vector<bool> visibility(const render::inspect::OpenedDocument& view) {
  std::vector<bool> visible;
  visible.reserve(view.layers.size());
  for (const auto& layer : view.layers) visible.push_back(layer.visible);
  return visible;
}

}  // namespace

bool Engine::set_comments_hidden(DocumentId id, bool hidden) {
  auto session = document_mut(id);
  // False covers both a session that cannot be changed and a setting already in place; neither
  // touches the renderer or the revision.
  if (!session.ok() || (*session)->render_options_.hide_comments == hidden) return false;
  (*session)->render_options_.hide_comments = hidden;
  (*session)->drop_render_service();
  detail::raise_revision((*session)->revision_);
  return true;
}

bool Engine::set_layer_visible(DocumentId id, std::size_t layer, bool visible) {
  auto session = document_mut(id);
  if (!session.ok()) return false;
  Document& doc = **session;
  // The range test must stand before the lookup that uses the index.
  if (layer >= doc.view_.layers.size() || doc.view_.layers[layer].visible == visible) return false;
  doc.view_.layers[layer].visible = visible;
  doc.rebuild_renderer();
  return true;
}

// States take effect in order, each seeing the result of those before it, so switching one layer
// over twice leaves it as it was.
bool Engine::apply_layer_states(DocumentId id, const std::vector<std::pair<std::uint8_t, cos::ObjectId>>& states,
                                bool keep_radio_groups) {
  auto session = document_mut(id);
  if (!session.ok()) return false;
  Document& doc = **session;
  auto& layers = doc.view_.layers;
  const std::vector<bool> before = visibility(doc.view_);
  for (const auto& [state, layer_id] : states) {
    // Named capture: clang 14 (the fuzz build) cannot capture a structured binding.
    const auto layer =
        std::find_if(layers.begin(), layers.end(), [&, wanted = layer_id](const auto& l) { return l.id == wanted; });
    if (layer == layers.end()) continue;
    // 0 shows the layer, 1 hides it, and any other state switches it over.
    layer->visible = state == 0 ? true : state == 1 ? false : !layer->visible;
    // Only a layer that ends up visible pushes others out; hiding one does not show another member
    // of its group.
    if (!layer->visible || !keep_radio_groups) continue;
    // A layer may belong to several groups, and the other members of each are hidden.
    for (const std::vector<cos::ObjectId>& group : doc.view_.layer_radio_groups) {
      if (std::find(group.begin(), group.end(), layer_id) == group.end()) continue;
      for (auto& other : layers) {
        if (other.id != layer_id && std::find(group.begin(), group.end(), other.id) != group.end()) {
          other.visible = false;
        }
      }
    }
  }
  // Compares the end result with the start, so a layer hidden and shown again in one batch costs
  // no rebuild.
  if (visibility(doc.view_) == before) return false;
  doc.rebuild_renderer();
  return true;
}

}  // namespace vl::engine
