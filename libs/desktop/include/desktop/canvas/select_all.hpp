// Command + A on a document tab: everything of what the tab shows.
#pragma once

#include "desktop/doc_view.hpp"
#include "engine/session.hpp"

namespace vl::desktop::canvas {

// In the organise grid, every page; else all the text of the current
// page, once that has been read (a page without text selects nothing).
// The form tool picks its own widgets.
void select_all(DocView& view, const engine::Document& document);

}  // namespace vl::desktop::canvas
