/*
 * Settles which pages a page action works on and sends a page edit to the engine. A refused edit
 * ends with the engine's message as a notice, while an accepted one is followed by a page
 * adjustment and a repaint.
 */
#include "page_actions.hpp"

#include "desktop/canvas/canvas.hpp"
#include "desktop/core/ctx.hpp"
#include "desktop/core/notices.hpp"
#include "desktop/core/tabs.hpp"
#include "desktop/organise/organise_state.hpp"

namespace vl::desktop {

std::vector<std::uint64_t> selected_or_current_pages(const DocView& view) {
  return canvas::acted_on_pages(view.organise, view.canvas.current_page);
}

bool apply_page_edit(Ctx& ctx, engine::DocumentId id, engine::Edit edit) {
  if (auto applied = ctx.engine().apply(id, std::move(edit)); !applied.ok()) {
    ctx.notices().show(applied.error().message());
    return false;
  }
  // Deleted pages may leave the view past the last page.
  if (DocView* view = ctx.tabs().active_view(); view && view->id == id) {
    // The document is looked up after the edit, so the page count passed on is the new one.
    if (const engine::Document* document = ctx.engine().document(id)) {
      canvas::go_to_page(*view, view->canvas.current_page, document->view().pages.size());
    }
  }
  if (ctx.window()) ctx.window()->request_repaint();
  return true;
}

}  // namespace vl::desktop
