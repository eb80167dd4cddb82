/*
 * Paints the session's highlights over the active document, provided it is the new side of the
 * comparison. It reads the shared session without changing it, so the Compare tab decides which
 * kinds appear.
 */
#include "compare_tint.hpp"

#include <imgui.h>

#include "desktop/canvas/page_overlays.hpp"
#include "desktop/core/ctx.hpp"
#include "desktop/core/dialog_host.hpp"
#include "desktop/core/tabs.hpp"
#include "engine/engine.hpp"

namespace vl::desktop {
namespace {

// Light enough that the words under it stay legible.
constexpr int kFillAlpha = 80;

}  // namespace

void CompareTint::draw(Ctx& ctx, canvas::Rect) {
  const DocView* view = ctx.tabs().active_view();
  if (!view || !session_->state || session_->state->new_doc != view->id || session_->highlights.empty()) return;
  const engine::Document* document = ctx.engine().document(view->id);
  if (!document) return;
  const std::vector<render::inspect::PageGeometry>& pages = document->view().pages;
  // Over the pages and clipped to the canvas; nothing while a dialog
  // or the side-by-side window is up.
  if (ctx.dialogs().current() || session_->state->side_by_side) return;
  // The foreground list is drawn above every ImGui window, which is why dialogs and the review
  // window have to be ruled out first.
  ImDrawList& front = *ImGui::GetForegroundDrawList();
  front.PushClipRect(ImVec2(view->viewport[0], view->viewport[1]), ImVec2(view->viewport[2], view->viewport[3]), true);
  std::size_t painted = 0;
  for (const compare_ui::Highlight& highlight : session_->highlights) {
    const canvas::PagePlacement* placement = placement_of(*view, highlight.page);
    // Pages that have no placement or no longer exist are skipped without counting towards the
    // limit.
    if (!placement || highlight.page >= pages.size()) continue;
    // Leaves the loop rather than the method, so that the clip rectangle is still popped.
    if (++painted > compare_ui::kMaxTintsPerFrame) break;
    const canvas::Rect r = canvas::pdf_rect_to_screen(*placement, pages[highlight.page], highlight.rect);
    const auto& c = highlight.colour;
    front.AddRectFilled(ImVec2(r[0], r[1]), ImVec2(r[2], r[3]), IM_COL32(c[0], c[1], c[2], kFillAlpha));
    // The opaque outline keeps the area's edge clear around the faint fill.
    front.AddRect(ImVec2(r[0], r[1]), ImVec2(r[2], r[3]), IM_COL32(c[0], c[1], c[2], 255));
  }
  front.PopClipRect();
}

}  // namespace vl::desktop
