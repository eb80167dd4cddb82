// The find bar of a document view as the rest of the program uses it:
// opening and closing it, searching anew, stepping to a match and where
// the current match shows on screen.
#pragma once

#include <vector>

#include "desktop/canvas/find_bar.hpp"
#include "desktop/doc_view.hpp"
#include "desktop/palette.hpp"
#include "engine/session.hpp"

namespace vl::desktop::canvas {

// The fill of every match but the current one, on the pages and behind
// the matched words of a result list.
inline constexpr theme::Colour kMatchFill{255, 214, 0, 90};

// Creates the find bar when there is none; either way asks for the focus.
void open_find_bar(DocView& view);
// Drops the find bar, its matches and its search.
void close_find_bar(DocView& view);
// The query becomes the searched one and the matches go; the next frame
// starts the search over every page.
void restart_search(DocView& view);
// To the next or previous match, and there; nothing without matches.
void find_step(DocView& view, const engine::Document& document, FindStep step);
// Scrolls the current match 60 points below the viewport's top, makes its
// page current and flashes its outline.
void go_to_match(DocView& view, const engine::Document& document);
// The current match's boxes on screen where the last frame placed its
// page; empty while it is not placed.
std::vector<Rect> current_match_on_screen(const DocView& view);

}  // namespace vl::desktop::canvas
