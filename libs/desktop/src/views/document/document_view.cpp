#include "document_view.hpp"

#include <vector>

#include "desktop/canvas/canvas.hpp"
#include "desktop/canvas/tab_frame.hpp"
#include "desktop/core/ctx.hpp"
#include "desktop/core/tabs.hpp"
#include "desktop/core/tool_host.hpp"
#include "desktop/settings.hpp"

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

void DocumentView::upkeep(Ctx& ctx) {
  std::vector<DocView>& views = ctx.tabs().views();
  std::vector<canvas::PageImages*> images;
  images.reserve(views.size());
  for (DocView& view : views) images.push_back(&view.images);
  const std::size_t active = ctx.tabs().active().value_or(views.size());
  canvas::share_budget(images, active, std::uint64_t{ctx.settings().page_cache_mib} << 20);
  for (std::size_t index = 0; index < views.size(); ++index) {
    if (index == active) continue;
    for (const std::uint64_t texture : views[index].images.take_retired()) ctx.retired().push_back(texture);
  }
}

}  // namespace vl::desktop
