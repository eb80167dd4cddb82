// The page canvas of a document view inside the window: it takes the
// renderer's answers, reacts to the wheel and keys, lays the pages out,
// paints them and asks for the images still missing.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "base/result.hpp"
#include "desktop/core/ctx.hpp"
#include "desktop/doc_view.hpp"
#include "desktop/widgets.hpp"
#include "engine/session.hpp"
#include "render/inspect/destination.hpp"
#include "shell/context.hpp"

namespace vl::desktop::canvas {

// What a frame of the canvas works with beside its view and document: the
// services (the window, the widgets, the on-page tools in ctx.tools()), the
// waker its renderer wakes, and where the textures it drops go, destroyed
// once the frame that may still draw them is over.
struct Frame {
  Ctx& ctx;
  const std::shared_ptr<shell::Waker>& wake;
  std::vector<shell::TextureId>& retired;
};

// One frame of the view's canvas over area, during a frame of the window
// (frame.ctx.window() set); each page on screen is recorded as a picture.
void show(DocView& view, engine::Document& document, const Frame& frame, Rect area);

// The text selection's rectangles on the screen as the last frame placed
// its page; empty while the page is not placed or its text not loaded.
std::vector<Rect> selection_on_screen(const DocView& view);

// Asks for what the first frame over area will show, before a window exists;
// strip_right: how far the quick tool strip reaches into it.
void prefetch(DocView& view, engine::Document& document, Rect area, float pixels_per_point, float strip_right,
              const std::shared_ptr<shell::Waker>& wake);

// The keys of the canvas: zoom, fit, paging and scrolling.
void handle_keys(DocView& view, std::uint64_t page_count);

// One zoom level in or out, about the canvas centre.
void step_zoom(DocView& view, bool in);
// The view (not the pages) turned a quarter.
void rotate_view(DocView& view, bool clockwise);

// Moves the view to the top of a page (the last one past the end); a
// move to another page is a jump the history keeps.
void go_to_page(DocView& view, std::uint64_t page, std::uint64_t page_count);
// Moves the view to a destination's page (a jump, as go_to_page), then to
// the fit, zoom and point its kind asks for there; a page past the end
// gets the last page and no view.
void go_to_destination(DocView& view, const render::inspect::Destination& destination,
                       const engine::Document& document);
// One step back or forward through the view's history, to the top of the
// page it lands on; false (nothing changes) when there is none.
bool history_step(DocView& view, bool back, std::uint64_t page_count);

// The view commands of the canvas (layouts, cover page, fit modes).
bool is_view_command(std::string_view id);
// Carries one out on the view; false for an id that is none of them.
bool run_view_command(DocView& view, std::string_view id);

// The zoom as a percentage from outside the window ("400", "150%"),
// about the canvas centre; refused outside 8..6400.
base::Status<std::string> set_zoom_percent(DocView& view, std::string_view value);

}  // namespace vl::desktop::canvas
