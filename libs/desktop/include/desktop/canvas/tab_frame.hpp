// What surrounds whichever view shows the active tab's pages (the page
// canvas or the organise grid): the document's notice bar above it, and
// after it is drawn, what the pages, the grid or a key left to do.
#pragma once

#include "desktop/doc_view.hpp"
#include "engine/session.hpp"

namespace vl::desktop {
class Ctx;
}

namespace vl::desktop::canvas {

// Draws the view's notice bar at the top of area and queues the command a
// click on it asks for; what is left of area for the pages.
Rect show_tab_notice(Ctx& ctx, DocView& view, const engine::Document& document, Rect area);

// The page action left in the view's organise state, the address a
// link asked to open and the layers a click switched, done after the pages
// are drawn so that they show in the next frame.
void finish_tab(Ctx& ctx, DocView& view);

}  // namespace vl::desktop::canvas
