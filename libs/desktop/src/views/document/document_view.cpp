/*
 * Turns settings, requests, commands and keys into changes of a tab's view state, which draw then
 * shows. The canvas, organise, comment and measure state are all reached through the DocView, so
 * the setters, the key handler and the drawing share them and pass little else between them.
 * Setters check their value before they change anything and answer a bad one with a message.
 * Textures that a tab gives up are put on the context's retired list. Between draws, upkeep
 * divides one memory budget among the open tabs.
 */
#include "document_view.hpp"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "base/utf8.hpp"
#include "command_table/commands.hpp"
#include "core/number_text.hpp"
#include "desktop/canvas/canvas.hpp"
#include "desktop/canvas/canvas_state.hpp"
#include "desktop/canvas/comment_input.hpp"
#include "desktop/canvas/find_overlay.hpp"
#include "desktop/canvas/layer_links.hpp"
#include "desktop/canvas/notice_bar.hpp"
#include "desktop/canvas/tab_frame.hpp"
#include "desktop/core/commands.hpp"
#include "desktop/core/ctx.hpp"
#include "desktop/core/edits.hpp"
#include "desktop/core/requests.hpp"
#include "desktop/core/settings_table.hpp"
#include "desktop/core/tabs.hpp"
#include "desktop/core/tool_host.hpp"
#include "desktop/models/comment_state.hpp"
#include "desktop/models/measure_state.hpp"
#include "desktop/models/organise_state.hpp"
#include "desktop/models/page_moves.hpp"
#include "desktop/models/preview_images.hpp"
#include "desktop/models/quick_tool_names.hpp"
#include "desktop/palette.hpp"
#include "desktop/requests/files.hpp"
#include "desktop/requests/tools.hpp"
#include "desktop/requests/view.hpp"
#include "desktop/settings.hpp"
#include "render/raster/render_service.hpp"
#include "shell/key.hpp"

namespace vl::desktop {
namespace {

using Outcome = base::Status<std::string>;

Outcome ok() { return base::ok_status<std::string>(); }
Outcome refuse(std::string message) { return base::err(std::move(message)); }

Outcome set_find(DocView& view, std::string_view value) {
  // The bar is opened first because the query is written through find_bar without a check; the
  // search restarts last so that it runs with the new query.
  canvas::open_find_bar(view);
  canvas_state(view).find_bar->query = std::string(value);
  canvas::restart_search(view);
  return ok();
}

Outcome set_organize(DocView& view, std::string_view value) {
  // Whatever is not "off" shows the grid. A drag of pages is dropped either way, so none carries
  // over from one display to the other.
  organise_of(view).shown = value != "off";
  organise_of(view).dragged_pages.reset();
  return ok();
}

Outcome set_grid_zoom(DocView& view, std::string_view value) {
  const auto percent = read_percentage(value);
  if (!percent.ok()) return refuse(percent.error());
  const float scale = percent.value() / 100;
  // The zoom is kept as a factor: 150 percent becomes 1.5. NaN compares false with both bounds and
  // would pass them, hence the separate finite test. A value out of range is refused, not clamped.
  if (!std::isfinite(scale) || scale < organise::kMinGridZoom || scale > organise::kMaxGridZoom) {
    return refuse("grid-zoom must be between 50 and 300");
  }
  organise_of(view).set_grid_zoom(scale);
  return ok();
}

Outcome set_rotate(DocView& view, std::string_view value) {
  const auto degrees = read_unsigned<std::uint16_t>(value);
  // Larger multiples of 90 wrap round: 450 is stored as 90 and 360 as 0, while 45 is refused.
  if (!degrees.ok() || degrees.value() % 90 != 0) return refuse("rotate: 0, 90, 180 or 270");
  view.canvas.rotation = static_cast<std::uint16_t>(degrees.value() % 360);
  // Turned pages take up different room, so the canvas is asked to scroll to the current page
  // again.
  view.canvas.scroll_request = canvas::ScrollRequest{view.canvas.current_page, 0};
  return ok();
}

Outcome set_select(Ctx& ctx, DocView& view, std::string_view value) {
  std::vector<std::size_t> pages;
  std::string_view rest = value;
  while (true) {
    const std::size_t comma = rest.find(',');
    // Without a further comma substr takes all that is left, so the last number is read like the
    // others. For "1, 3" the pieces are "1" and " 3", and trimming removes the space.
    const auto page = read_unsigned<std::uint64_t>(base::utf8::trim(rest.substr(0, comma)));
    if (!page.ok()) return refuse("select: comma-separated page numbers");
    // Typed numbers count from 1 and indexes from 0, so "1, 3" gives 0 and 2. A typed 0 stays 0,
    // since subtracting from it would wrap to a huge index.
    pages.push_back(page.value() == 0 ? 0 : page.value() - 1);
    if (comma == std::string_view::npos) break;
    rest.remove_prefix(comma + 1);
  }
  const engine::Document* document = ctx.engine().document(view.id);
  // Reached only once the whole list was read, so a refused value leaves the selection as it was.
  // The page count is 0 while the engine has no document for the tab.
  organise_of(view).select_pages(pages, document ? document->view().pages.size() : 0, view.canvas.current_page);
  return ok();
}

// NAME=on|off; the form is checked before the document is needed.
Outcome set_layer(Ctx& ctx, std::string_view value) {
  const std::size_t equals = value.find('=');
  if (equals == std::string_view::npos) return refuse("expected NAME=on|off");
  DocView* view = ctx.tabs().active_view();
  if (!view) return refuse("`layer` needs an open document");
  const std::string_view name = value.substr(0, equals);
  const engine::Document* document = ctx.engine().document(view->id);
  if (!document) return refuse("no layer named " + std::string(name));
  const auto& layers = document->view().layers;
  // Names must match exactly, letter case included; of two layers with the same name the first is
  // taken.
  const auto found = std::find_if(layers.begin(), layers.end(), [&](const auto& layer) { return layer.name == name; });
  if (found == layers.end()) return refuse("no layer named " + std::string(name));
  const auto index = static_cast<std::size_t>(found - layers.begin());
  canvas::show_layer(ctx.engine(), *view, index, value.substr(equals + 1) != "off", ctx.retired());
  return ok();
}

Outcome set_quick(Ctx& ctx, std::string_view value) {
  const std::optional<QuickTool> tool = quick_tool_named(value);
  if (!tool) return refuse("unknown tool " + std::string(value));
  // A comment tool also becomes the one its group's button shows.
  if (tool->tag == QuickToolTag::Comment) {
    // The payload is read as a comment tool only after the tag has said that it is one.
    const auto comment = static_cast<CommentTool>(tool->payload);
    ctx.requests().ask(ctx, ShowCommentTool{comment});
  }
  // The measuring tool chosen anew starts a new measurement.
  DocView* view = ctx.tabs().active_view();
  if (tool->tag == QuickToolTag::Measure && view) measure_of(*view).reset();
  // The tool is set even with no tab open; only the measurement above needs a view.
  ctx.tools().current() = *tool;
  ctx.tools().held().reset();
  return ok();
}

bool pressed(shell::Key key) { return ImGui::IsKeyPressed(static_cast<int>(key)); }

// The active tab's view and document; nulls while there is none.
std::pair<DocView*, engine::Document*> active_pages(Ctx& ctx) {
  DocView* view = ctx.tabs().active_view();
  if (!view) return {nullptr, nullptr};
  auto document = ctx.engine().document_mut(view->id);
  // Both pointers are set or both are null, so callers test the view alone before they use the
  // document.
  if (!document.ok()) return {nullptr, nullptr};
  return {view, document.value()};
}

}  // namespace

// Apart from ViewFollowsEdit, which goes by document id, the handlers look up the active tab when
// they run, not when they are added, so they act on whichever tab is in front by then.
void DocumentView::attach(CommandTable& commands, Requests& requests) {
  requests.answer<GoToPage>([](Ctx& ctx, GoToPage asked) {
    const auto [view, document] = active_pages(ctx);
    if (view) canvas::go_to_page(*view, asked.page, document->view().pages.size());
  });
  requests.answer<GoToDestination>([](Ctx& ctx, GoToDestination asked) {
    const auto [view, document] = active_pages(ctx);
    if (view) canvas::go_to_destination(*view, asked.destination, *document);
  });
  requests.answer<PrefetchPages>([](Ctx& ctx, PrefetchPages asked) {
    const auto [view, document] = active_pages(ctx);
    if (!view) return;
    canvas::Rect area = asked.area;
    // The first frame puts the notice bar above the pages.
    if (canvas::document_notice(*document, canvas_state(*view).notice_dismissed, theme::palette(asked.dark))) {
      // The top edge moves down by the bar's height but stops at the bottom edge, so a very low
      // area becomes empty instead of upside down.
      area[1] = std::min(area[1] + canvas::notice_bar_height(), area[3]);
    }
    canvas::prefetch(*view, *document, area, asked.pixels_per_point, ctx.tools().strip_right(), ctx.waker());
  });
  requests.answer<ViewFollowsEdit>([](Ctx& ctx, ViewFollowsEdit told) {
    const engine::Document* document = ctx.engine().document(told.document);
    // Goes through the open views, not just the active one, so a document edited behind another
    // tab keeps its selection and current page in step too.
    for (DocView& view : ctx.tabs().views()) {
      if (view.id != told.document || !document) continue;
      canvas_state(view).signature_drag.after_edit(told.edit, told.revision);
      // Takes the page count from before the edit and the count now; the document already holds
      // the edited pages.
      if (organise::follow_page_edit(organise_of(view), view.canvas.current_page, told.edit, told.pages_before,
                                     document->view().pages.size())) {
        // The canvas keeps showing the current page where it went.
        view.canvas.scroll_request = canvas::ScrollRequest{view.canvas.current_page, 0};
      }
    }
  });
  requests.expect<ShowCommentTool>();
  requests.expect<ReloadDocument>();  // the notice bar's Reload
  commands.add("edit.find", {[](Ctx& ctx) {
                               if (DocView* view = ctx.tabs().active_view()) canvas::open_find_bar(*view);
                             },
                             nullptr});
  for (const command_table::Command& command : command_table::all()) {
    const std::string_view id = command.id;
    if (!canvas::is_view_command(id)) continue;
    // The function keeps a view of the id, not a copy, so the command table's text must live as
    // long as the command.
    commands.add(id, {[id](Ctx& ctx) {
                        if (DocView* view = ctx.tabs().active_view()) canvas::run_view_command(*view, id);
                      },
                      nullptr});
  }
}

void DocumentView::attach_settings(SettingTable& settings) {
  // The names that change the active tab's view; each needs an open document.
  using OnView = std::function<Outcome(Ctx&, DocView&, std::string_view)>;
  // settings is used only while this method runs. What stays behind is the inner function, which
  // owns its setter but only views its name; the names passed below are literals, so that view
  // stays valid.
  const auto on_view = [this, &settings](std::string_view name, OnView set) {
    settings.option(id(), name, {[name, set = std::move(set)](Ctx& ctx, std::string_view value) {
                      DocView* view = ctx.tabs().active_view();
                      if (!view) return refuse("`" + std::string(name) + "` needs an open document");
                      return set(ctx, *view, value);
                    }});
  };
  on_view("find", [](Ctx&, DocView& view, std::string_view value) { return set_find(view, value); });
  on_view("fields", [](Ctx&, DocView& view, std::string_view value) {
    view.highlight_fields = value != "off";
    return ok();
  });
  on_view("notice", [](Ctx&, DocView& view, std::string_view value) {
    canvas_state(view).notice_dismissed = value == "off";
    return ok();
  });
  on_view("zoom", [](Ctx&, DocView& view, std::string_view value) { return canvas::set_zoom_percent(view, value); });
  on_view("organize", [](Ctx&, DocView& view, std::string_view value) { return set_organize(view, value); });
  on_view("grid-zoom", [](Ctx&, DocView& view, std::string_view value) { return set_grid_zoom(view, value); });
  on_view("rotate", [](Ctx&, DocView& view, std::string_view value) { return set_rotate(view, value); });
  on_view("select", set_select);
  // These two are added without on_view because they look for the tab themselves: layer checks the
  // form of its value first, and quick also works with no tab.
  settings.option(id(), "layer", {set_layer});
  settings.option(id(), "quick", {set_quick});
  settings.option(id(), "page-cache",
                  {[](Ctx& ctx, std::string_view value) -> base::Status<std::string> {
                     const auto mib = read_unsigned<std::uint32_t>(value);
                     if (!mib.ok() || mib.value() < kMinPageCacheMib || mib.value() > kMaxPageCacheMib) {
                       return base::err(std::string("page-cache must be a whole number of MiB from 16 to 4096"));
                     }
                     // A refused value leaves the earlier size in place; an accepted one is used
                     // the next time upkeep runs.
                     ctx.settings().page_cache_mib = mib.value();
                     return base::ok_status<std::string>();
                   },
                   true});
}

bool DocumentView::serves(const Ctx& ctx) const { return ctx.tabs().active_view() != nullptr; }

void DocumentView::draw(Ctx& ctx, canvas::Rect area) {
  DocView* view = ctx.tabs().active_view();
  if (!view) return;
  auto document = ctx.engine().document_mut(view->id);
  if (!document.ok()) return;
  // The area becomes what the notice leaves over, and both the canvas and the strip are given that
  // remainder.
  area = canvas::show_tab_notice(ctx, *view, *document.value(), area);
  canvas::show(*view, *document.value(), {.ctx = ctx, .wake = ctx.waker(), .retired = ctx.retired()}, area);
  ctx.tools().after_canvas(ctx, *view);
  ctx.tools().draw_strip(ctx, area);
  canvas::finish_tab(ctx, *view);
}

bool DocumentView::keys(Ctx& ctx) {
  DocView* view = ctx.tabs().active_view();
  if (!view) return false;
  canvas::CanvasState& state = canvas_state(*view);
  const engine::Document* document = ctx.engine().document(view->id);
  const ImGuiIO& io = ImGui::GetIO();
  // Command + G and Command + Shift + G step through the find matches.
  if (document && io.KeyCtrl && !io.KeyAlt && pressed(shell::Key::G)) {
    canvas::find_step(*view, *document, io.KeyShift ? canvas::FindStep::Previous : canvas::FindStep::Next);
    return true;
  }
  // Escape lets go of the text selection first, then of the comment
  // selection or the comment tool, then closes the find bar.
  const bool plain = !io.KeyCtrl && !io.KeyAlt && !io.KeyShift;
  const comments::KeyInput comment_keys{
      .buttons_down = ImGui::IsAnyMouseDown(),
      .typing = false,
      .escape = plain && pressed(shell::Key::Escape) && !state.text_selection,
      .delete_pressed = plain && (pressed(shell::Key::Delete) || pressed(shell::Key::Backspace)),
      .can_delete = document && document->can_comment()};
  comments::KeyOutcome comment_outcome = comments::handle_keys(comments_of(*view), ctx.tools().current(), comment_keys);
  // Applied before the test of used, so an edit is carried out whatever that flag says.
  if (comment_outcome.edit) ctx.edits().apply(view->id, std::move(*comment_outcome.edit));
  if (comment_outcome.used) return true;
  // Reached only when the comment keys left Escape unused. With text selected and the find bar
  // open, the first press clears the selection and a later one closes the bar. Escape counts as
  // used even if no bar was open.
  if (plain && pressed(shell::Key::Escape)) {
    if (state.text_selection) {
      state.text_selection.reset();
    } else {
      canvas::close_find_bar(*view);
    }
    return true;
  }
  // The canvas gets the keys that nothing above used, with a page count of 0 while there is no
  // document. The answer is false whatever it does with them.
  canvas::handle_keys(*view, document ? document->view().pages.size() : 0);
  return false;
}

void DocumentView::tab_closing(Ctx& ctx, DocView& view) {
  canvas::CanvasState& state = canvas_state(view);
  for (const std::uint64_t texture : state.images.clear()) ctx.retired().push_back(texture);
  // The reset comes before take_retired so that a texture it lets go of is among those collected
  // next.
  state.signature_drag.reset();
  for (const std::uint64_t texture : state.signature_drag.take_retired()) ctx.retired().push_back(texture);
  // Takes the wake-up hook off the renderer, so it no longer fires for a tab that is going away. A
  // view may have no service yet.
  if (state.service) state.service->set_ready_hook(nullptr);
}

void DocumentView::upkeep(Ctx& ctx) {
  std::vector<DocView>& views = ctx.tabs().views();
  std::vector<canvas::PageImages*> images;
  images.reserve(views.size());
  // The grid's pictures and the print preview's images count against the
  // same budget as the canvas's.
  std::uint64_t held = 0;
  for (DocView& view : views) {
    // Filled in tab order, so the active tab's index fits this list as well as views.
    images.push_back(&canvas_state(view).images);
    held = canvas::add_bytes(held, canvas::add_bytes(organise_of(view).thumbnails.bytes(), preview_of(view).bytes()));
  }
  // With no active tab this is one past the last index. No view matches it, so the loop below then
  // collects from every view.
  const std::size_t active = ctx.tabs().active().value_or(views.size());
  // The size is widened to 64 bits before the shift from MiB to bytes: 4096 MiB is 4294967296
  // bytes, one more than 32 bits can hold.
  canvas::share_budget(images, active, std::uint64_t{ctx.settings().page_cache_mib} << 20, held);
  for (std::size_t index = 0; index < views.size(); ++index) {
    // The active tab is left out because draw already gives canvas::show the retired list for it.
    if (index == active) continue;
    for (const std::uint64_t texture : canvas_state(views[index]).images.take_retired())
      ctx.retired().push_back(texture);
  }
}

}  // namespace vl::desktop
