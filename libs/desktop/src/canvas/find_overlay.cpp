/*
 * Opens and closes the find bar kept in the view's canvas state and moves its current match. A
 * step picks an index into the bar's matches, and the jump turns that match into a scroll request
 * and a flash for the canvas to carry out. The functions that need a bar return early without one.
 */
#include "desktop/canvas/find_overlay.hpp"
#include "desktop/canvas/canvas_state.hpp"

#include <algorithm>

namespace vl::desktop::canvas {
namespace {

// A match lands this far below the viewport's top.
constexpr float kMatchMargin = 60;

}  // namespace

void open_find_bar(DocView& view) {
  canvas::CanvasState& state = canvas_state(view);
  // A bar that is already open keeps its query and matches; only the focus is asked for again.
  if (!state.find_bar) state.find_bar.emplace();
  state.find_bar->focus_request = true;
}

void close_find_bar(DocView& view) {
  canvas::CanvasState& state = canvas_state(view);
  state.find_bar.reset();
  state.search.reset();
}

void restart_search(DocView& view) {
  canvas::CanvasState& state = canvas_state(view);
  if (!state.find_bar) return;
  FindBar& bar = *state.find_bar;
  bar.searched_query = bar.query;
  bar.matches.clear();
  bar.current.reset();
  // The search itself is not started here: the flag leaves that to sync_search, which has the
  // document at hand.
  state.search_stale = true;
}

void find_step(DocView& view, const engine::Document& document, FindStep step) {
  canvas::CanvasState& state = canvas_state(view);
  if (!state.find_bar) return;
  FindBar& bar = *state.find_bar;
  const std::optional<std::size_t> next = step_index(bar.matches.size(), bar.current, step);
  if (!next) return;
  bar.current = next;
  go_to_match(view, document);
}

void go_to_match(DocView& view, const engine::Document& document) {
  canvas::CanvasState& state = canvas_state(view);
  // The index is checked against the list as it is now, not as it was when the step was taken.
  if (!state.find_bar || !state.find_bar->current || *state.find_bar->current >= state.find_bar->matches.size()) return;
  const FindMatch& match = state.find_bar->matches[*state.find_bar->current];
  const auto& pages = document.view().pages;
  if (match.page >= pages.size()) return;
  const std::optional<render::Rect> bounds = match_bounds(match);
  const float height = pages[match.page].height;
  float fraction = 0;
  // A match at y0 460 on a page 800 high gives (460 - 60) / 800 = 0.5; one at y0 30 would go
  // negative and is held at 0.
  if (bounds && height > 0) fraction = std::clamp((bounds->y0 - kMatchMargin) / height, 0.0f, 1.0f);
  view.canvas.current_page = match.page;
  view.canvas.scroll_request = ScrollRequest{match.page, fraction};
  if (bounds) state.jump_flash = JumpFlash{page_units_to_pdf(pages[match.page], *bounds), match.page, 0};
}

std::vector<Rect> current_match_on_screen(const DocView& view) {
  const canvas::CanvasState& state = canvas_state(view);
  std::vector<Rect> rects;
  if (!state.find_bar || !state.find_bar->current || *state.find_bar->current >= state.find_bar->matches.size()) {
    return rects;
  }
  const FindMatch& match = state.find_bar->matches[*state.find_bar->current];
  for (const auto& [page, placement] : view.placements) {
    if (page != match.page) continue;
    // A match can have several rectangles, and a page that is not placed gives none.
    for (const render::Rect& r : match.rects) rects.push_back(placement.rect_to_screen({r.x0, r.y0, r.x1, r.y1}));
  }
  return rects;
}

}  // namespace vl::desktop::canvas
