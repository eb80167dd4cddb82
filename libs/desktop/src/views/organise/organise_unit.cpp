/*
 * Connects the organise grid to the application: it registers the commands, answers requests and
 * passes the active tab's frames and keys on to the functions in the organise namespace. Those
 * functions change the tab's organise state and return edits, which are applied here through
 * ctx.edits(). A command runs in two steps: its edit, if there is one, is applied first, then the
 * pending page request is run. Whether the grid is drawn and takes keys depends on the shown flag
 * in the active tab's state, so each tab keeps its own mode.
 */
#include "organise_unit.hpp"

#include <numeric>
#include <vector>

#include "command_table/commands.hpp"
#include "desktop/canvas/tab_frame.hpp"
#include "desktop/core/commands.hpp"
#include "desktop/core/ctx.hpp"
#include "desktop/core/edits.hpp"
#include "desktop/core/notices.hpp"
#include "desktop/core/requests.hpp"
#include "desktop/core/tabs.hpp"
#include "desktop/doc_view.hpp"
#include "desktop/models/organise_state.hpp"
#include "desktop/models/page_moves.hpp"
#include "desktop/requests/files.hpp"
#include "desktop/requests/pages.hpp"
#include "engine/comparison.hpp"
#include "organise_view.hpp"

namespace vl::desktop {
namespace {

// The selected pages, or every page when none is (as the command line's
// page_find_blank scans them), chosen in the page grid for review.
void find_blank_pages(Ctx& ctx) {
  DocView* view = ctx.tabs().active_view();
  const engine::Document* document = view ? ctx.engine().document(view->id) : nullptr;
  if (!document) return;
  std::vector<std::uint64_t> pages(organise_of(*view).selected_pages.begin(), organise_of(*view).selected_pages.end());
  if (pages.empty()) {
    pages.resize(document->view().pages.size());
    // Page indices count from zero: a document of three pages gives 0, 1, 2.
    std::iota(pages.begin(), pages.end(), std::uint64_t{0});
  }
  const auto found = engine::find_blank_pages(ctx.engine(), view->id, pages);
  // A failed scan shows its message and leaves the selection and the view as they were.
  if (!found.ok()) return ctx.notices().show(found.error().message());
  const std::vector<std::size_t> chosen(found->begin(), found->end());
  // Replaces the selection that limited the scan with the pages found, and the grid opens even
  // when there are none.
  organise_of(*view).select_pages(chosen, document->view().pages.size(), view->canvas.current_page);
  organise_of(*view).shown = true;
  ctx.notices().show(std::to_string(found->size()) +
                     " blank-page candidates selected. Review before using Delete; faint content may be missed.");
}

}  // namespace

void OrganiseView::attach(CommandTable& commands, Requests& requests) {
  for (const command_table::Command& command : command_table::all()) {
    // Both handlers capture this view by value, so the text in the command table has to outlive
    // them.
    const std::string_view id = command.id;
    if (!organise::is_organise_command(id)) continue;
    commands.add(id, {[this, id](Ctx& ctx) {
                        // Needs an active tab; the enabled check below is false without one.
                        DocView& view = *ctx.tabs().active_view();
                        if (const engine::Document* document = ctx.engine().document(view.id)) {
                          if (std::optional<engine::Edit> edit = organise::run_organise_command(view, *document, id))
                            ctx.edits().apply(view.id, std::move(*edit));
                        }
                        // Run straight after the command, so a page action it left is carried out
                        // without waiting for the next drawn frame.
                        run_page_request(ctx);
                      },
                      [id](const Ctx& ctx) {
                        const DocView* view = ctx.tabs().active_view();
                        const engine::Document* document = view ? ctx.engine().document(view->id) : nullptr;
                        return document && organise::organise_command_enabled(*view, *document, id);
                      }});
  }
  // Has no enabled check of its own; find_blank_pages returns quietly when no document is active.
  commands.add("page.find_blank", {find_blank_pages, nullptr});
  requests.answer<RunPageRequest>([this](Ctx& ctx, RunPageRequest) { run_page_request(ctx); });
  // The document is looked up by id among all tabs, since it need not be the active one. With no
  // matching tab, step_history gets a null state. The asker receives the result through done
  // before this handler returns.
  requests.answer<StepHistory>([](Ctx& ctx, StepHistory asked) {
    organise::OrganiseState* picked = nullptr;
    for (DocView& view : ctx.tabs().views()) {
      if (view.id == asked.document) picked = &organise_of(view);
    }
    asked.done(organise::step_history(ctx.engine(), asked.document, asked.undo, picked));
  });
  requests.expect<PickFilesToInsert>();
  requests.expect<ReloadDocument>();  // the notice bar's Reload
}

// The images are cleared first, so that those given up are among the textures taken next. They
// move to the context's retired list because the view that owned them is going away.
void OrganiseView::tab_closing(Ctx& ctx, DocView& view) {
  organise::GridThumbnails& thumbnails = organise_of(view).thumbnails;
  thumbnails.clear();
  for (const std::uint64_t texture : thumbnails.take_retired()) ctx.retired().push_back(texture);
}

bool OrganiseView::serves(const Ctx& ctx) const {
  const DocView* view = ctx.tabs().active_view();
  return view && organise_of(*view).shown;
}

void OrganiseView::draw(Ctx& ctx, canvas::Rect area) {
  DocView* view = ctx.tabs().active_view();
  if (!view) return;
  auto document = ctx.engine().document_mut(view->id);
  if (!document.ok()) return;
  // The grid is laid out in the area the notice call returns, not in the one passed in.
  area = canvas::show_tab_notice(ctx, *view, *document.value(), area);
  // Edits are applied only once the whole frame is drawn, so the grid and bar both work from the
  // same pages. If a drag and a bar control both ask in one frame, the drag's move comes first.
  for (engine::Edit& edit : organise::show_organise(*view, *document.value(), *ctx.window(), area, ctx.waker(),
                                                    ctx.retired(), ctx.widgets(), ctx.palette())) {
    ctx.edits().apply(view->id, std::move(edit));
  }
  canvas::finish_tab(ctx, *view);
}

// Returns true whenever the grid is shown for a loaded document, even if no key did anything. A
// page action left by a key is not run here; it stays in the state.
bool OrganiseView::keys(Ctx& ctx) {
  DocView* view = ctx.tabs().active_view();
  const engine::Document* document = view ? ctx.engine().document(view->id) : nullptr;
  if (!document || !organise_of(*view).shown) return false;
  if (std::optional<engine::Edit> edit = organise::organise_keys(*view, *document)) {
    ctx.edits().apply(view->id, std::move(*edit));
  }
  return true;
}

}  // namespace vl::desktop
