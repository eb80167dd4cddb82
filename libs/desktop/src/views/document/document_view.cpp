#include "document_view.hpp"

#include "desktop/canvas/canvas.hpp"
#include "desktop/canvas/tab_frame.hpp"
#include "desktop/core/ctx.hpp"
#include "desktop/core/tabs.hpp"
#include "desktop/core/tool_host.hpp"

namespace vl::desktop {

bool DocumentView::serves(const Ctx& ctx) const { return ctx.tabs().active_view() != nullptr; }

void DocumentView::draw(Ctx& ctx, canvas::Rect area) {
  DocView* view = ctx.tabs().active_view();
  if (!view) return;
  auto document = ctx.engine().document_mut(view->id);
  if (!document.ok()) return;
  area = canvas::show_tab_notice(ctx, *view, *document.value(), area);
  canvas::show(*view, *document.value(), {.ctx = ctx, .wake = ctx.waker(), .retired = ctx.retired()}, area);
  ctx.tools().after_canvas(ctx, *view);
  ctx.tools().draw_strip(ctx, area);
  canvas::finish_tab(ctx, *view);
}

}  // namespace vl::desktop
