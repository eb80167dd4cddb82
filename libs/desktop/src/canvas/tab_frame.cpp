/*
 * Connects a tab's notice bar and leftover view state with the application's commands and
 * requests. show_tab_notice() draws the bar, passes on its clicks and returns the area left over.
 * finish_tab() sends off the page action, clicked address and layer changes that were left in the
 * view's state.
 */
#include "desktop/canvas/tab_frame.hpp"

#include <utility>

#include "desktop/canvas/canvas_state.hpp"
#include "desktop/canvas/layer_links.hpp"
#include "desktop/canvas/notice_bar.hpp"
#include "desktop/core/commands.hpp"
#include "desktop/core/ctx.hpp"
#include "desktop/core/requests.hpp"
#include "desktop/models/organise_state.hpp"
#include "desktop/requests/files.hpp"
#include "desktop/requests/pages.hpp"
#include "desktop/requests/prompts.hpp"
#include "desktop/settings.hpp"

namespace vl::desktop::canvas {

Rect show_tab_notice(Ctx& ctx, DocView& view, const engine::Document& document, Rect area) {
  const NoticeBarOutcome bar = show_notice_bar(
      view, document, area, ctx.widgets(), ctx.palette(),
      [&ctx](std::string_view id) { return ctx.commands().enabled(ctx, id); }, ctx.settings().highlight_fields);
  if (bar.command) {
    ctx.commands().queue(ctx, std::string(*bar.command));
    // The command is only queued above, so the waker is called to have it picked up.
    if (ctx.waker()) ctx.waker()->wake();
  }
  if (bar.clicked == NoticeAction::Reload) ctx.requests().ask(ctx, ReloadDocument{view.id});
  return bar.rest;
}

void finish_tab(Ctx& ctx, DocView& view) {
  canvas::CanvasState& state = canvas_state(view);
  if (organise_of(view).page_action) {
    ctx.requests().ask(ctx, RunPageRequest{});
    if (ctx.window()) ctx.window()->request_repaint();
  }
  if (state.address_to_open) {
    // The exchange empties the field before the request is made, so one click asks only once.
    ctx.requests().ask(ctx, ConfirmAddress{*std::exchange(state.address_to_open, std::nullopt), LinkSource::Link});
  }
  apply_clicked_layer_states(ctx.engine(), view);
}

}  // namespace vl::desktop::canvas
