/*
 * Collects redaction areas while pages handle the pointer and turns them into edits after the
 * canvas pass. pointer() feeds the per-document drag to area_step and parks a finished area in
 * pending; paint() draws the band from that same state; after_canvas() takes pending out and
 * applies it. Text selections take a second route through mark_selection, either when a selection
 * finishes under this tool or at once when the command picks the tool.
 */
#include "redact_mark_tool.hpp"

#include <imgui.h>

#include <utility>

#include "desktop/canvas/canvas_state.hpp"
#include "desktop/core/commands.hpp"
#include "desktop/core/ctx.hpp"
#include "desktop/core/edits.hpp"
#include "desktop/core/tabs.hpp"
#include "desktop/core/tool_host.hpp"
#include "desktop/doc_view.hpp"
#include "desktop/settings.hpp"

namespace vl::desktop {
namespace {

constexpr QuickToolTag kTags[] = {QuickToolTag::Redact};
// rgb(227, 34, 34), and the same at 12 % on every channel.
constexpr ImU32 kBandLine = IM_COL32(227, 34, 34, 255);
constexpr ImU32 kBandFill = IM_COL32(27, 4, 4, 31);
constexpr float kBandWidth = 1.5f;

}  // namespace

void RedactMarkTool::attach(CommandTable& commands, Requests&) {
  commands.add("redact.mark", {[this](Ctx& ctx) {
                                 ctx.tools().current() = QuickTool{QuickToolTag::Redact};
                                 ctx.tools().held().reset();
                                 // Text that was already selected when the command runs is marked
                                 // straight away, without a new selection.
                                 if (DocView* view = ctx.tabs().active_view()) mark_selection(ctx, *view);
                               },
                               nullptr});
  commands.add("redact.clear", {[](Ctx& ctx) {
                                  if (const DocView* view = ctx.tabs().active_view()) {
                                    ctx.edits().apply(view->id, engine::RemoveRedactionMarks{});
                                  }
                                },
                                nullptr});
}

std::span<const QuickToolTag> RedactMarkTool::tags() const { return kTags; }

bool RedactMarkTool::pointer(PageCtx& page) {
  // An earlier claim on the pointer or a document whose content can't be edited stops the tool
  // before any state is created for the view.
  if (!page.geometry || page.taken || !page.document.can_edit_content()) return false;
  State& state = states_.of(page.view.id);
  const redact_ui::AreaStep step = redact_ui::area_step(state.drag, page.input, page.placement, page.page,
                                                        *page.geometry, canvas_state(page.view).texts.find(page.page));
  if (step.crosshair || step.taken) page.cursors.over = ImGuiMouseCursor_ResizeAll;
  // The step that ends a drag is taken but has no band, so this assignment also clears the old
  // outline.
  if (step.taken || step.rubber_band) state.rubber_band = step.rubber_band;
  if (step.area) state.pending = redact_ui::Hit{page.page, {*step.area}};
  if (step.taken) page.holds_links = true;
  return step.taken;
}

void RedactMarkTool::paint(PageCtx& page) {
  const State* state = states_.find(page.view.id);
  // The drag's page is checked because the state is shared by the whole document, and the band
  // must show on the page it belongs to.
  if (!state || !state->drag || state->drag->page != page.page || !state->rubber_band) return;
  const canvas::Rect& r = *state->rubber_band;
  page.list.AddRectFilled(ImVec2(r[0], r[1]), ImVec2(r[2], r[3]), kBandFill, 0);
  page.list.AddRect(ImVec2(r[0], r[1]), ImVec2(r[2], r[3]), kBandLine, 0, 0, kBandWidth);
}

void RedactMarkTool::after_canvas(Ctx& ctx, DocView& view) {
  // Under another tool the whole state goes, including a half-made drag and an area not yet
  // applied.
  if (ctx.tools().current().tag != QuickToolTag::Redact) {
    states_.forget(view.id);
    return;
  }
  State& state = states_.of(view.id);
  // The exchange empties pending before the edit, so one drag can't be applied again on the next
  // pass.
  if (std::optional<redact_ui::Hit> area = std::exchange(state.pending, std::nullopt)) {
    ctx.edits().apply(view.id,
                      redact_ui::mark_edit(*properties_, area->page, std::move(area->quads), ctx.settings().author));
  }
  // selection_finished is read here before the text selection tool's own after_canvas resets it. A
  // running area drag holds the marking back.
  if (canvas_state(view).selection_finished && !state.drag) mark_selection(ctx, view);
}

void RedactMarkTool::mark_selection(Ctx& ctx, DocView& view) {
  canvas::CanvasState& state = canvas_state(view);
  const engine::Document* document = ctx.engine().document(view.id);
  if (!document || !state.text_selection) return;
  // The selection is taken out before the checks below, so it is cleared even when no mark comes
  // of it. Without a document it stays as it was.
  const canvas::TextSelection selection = *std::exchange(state.text_selection, std::nullopt);
  const render::text::PageText* text = state.texts.find(selection.page);
  if (!text || selection.page >= document->view().pages.size()) return;
  const render::inspect::PageGeometry& geometry = document->view().pages[selection.page];
  std::vector<annot::Quad> quads;
  for (const render::Rect& r : selection.highlight_rects(*text)) {
    // Highlight rectangles with no width or height are dropped, and if none remain no edit is
    // made.
    if (r.x1 > r.x0 && r.y1 > r.y0) quads.push_back(geometry.pixel_rect_to_page(r.x0, r.y0, r.x1, r.y1));
  }
  if (quads.empty()) return;
  ctx.edits().apply(view.id,
                    redact_ui::mark_edit(*properties_, selection.page, std::move(quads), ctx.settings().author));
}

}  // namespace vl::desktop
