/*
 * Selects every page while the organise grid is shown, otherwise all glyphs of the current page,
 * which needs that page's text to be cached already.
 */
#include "desktop/canvas/select_all.hpp"
#include "desktop/canvas/canvas_state.hpp"
#include "desktop/models/organise_state.hpp"

namespace vl::desktop::canvas {

void select_all(DocView& view, const engine::Document& document) {
  canvas::CanvasState& state = canvas_state(view);
  if (organise_of(view).shown) {
    organise_of(view).selected_pages.clear();
    for (std::uint64_t page = 0; page < document.view().pages.size(); ++page) {
      organise_of(view).selected_pages.insert(page);
    }
    return;
  }
  const std::uint64_t page = view.canvas.current_page;
  const render::text::PageText* text = state.texts.find(page);
  if (!text || text->empty()) return;
  // Both ends are included, so five glyphs give 0 to 4.
  state.text_selection = TextSelection{page, GlyphSelection{0, text->size() - 1}};
}

}  // namespace vl::desktop::canvas
