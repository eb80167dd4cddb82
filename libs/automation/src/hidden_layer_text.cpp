/*
 * Reads the requested pages once for each layer that is not visible, using a new renderer with
 * that layer switched on. An error on one page ends the whole call, so no partial list is
 * returned.
 */
#include "hidden_layer_text.hpp"

#include <memory>

#include "render/raster/text_reader.hpp"

namespace vl::automation {

ToolRead<std::vector<HiddenLayerText>> hidden_layer_texts(const engine::Document& document,
                                                          const std::vector<std::size_t>& pages) {
  std::vector<HiddenLayerText> out;
  const std::vector<std::uint64_t> wanted(pages.begin(), pages.end());
  for (const render::inspect::LayerInfo& layer : document.view().layers) {
    if (layer.visible) continue;
    // Visible layers don't count towards the cap; a 33rd hidden layer is left out without an
    // error.
    if (out.size() == kMaxSearchedLayers) break;
    render::RenderOptions options = document.render_options();
    options.layers =
        std::make_shared<const std::vector<interp::LayerState>>(std::vector<interp::LayerState>{{layer.id, true}});
    render::raster::Renderer renderer(document.source_bytes(), std::move(options));
    HiddenLayerText text{layer.name, {}};
    for (render::raster::PageImage& answer : render::raster::TextReader(renderer).read(wanted)) {
      if (answer.error) return base::err(ToolError::msg(*answer.error));
      // An empty text fills in for a missing one, keeping the entries in step with the requested
      // pages.
      text.pages.push_back(answer.text ? std::move(answer.text) : std::make_shared<const render::text::PageText>());
    }
    out.push_back(std::move(text));
  }
  return out;
}

}  // namespace vl::automation
