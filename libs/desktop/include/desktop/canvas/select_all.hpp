// Command + A on a document tab: everything of what the tab shows.
#pragma once

#include "desktop/doc_view.hpp"
#include "engine/session.hpp"

namespace vl::desktop::canvas {

// With the form tools on, every field of the form, in the form's order;
// in the organise grid, every page; else all the text of the current
// page, once that has been read (a page without text selects nothing).
void select_all(DocView& view, const engine::Document& document, bool form_authoring);

}  // namespace vl::desktop::canvas
