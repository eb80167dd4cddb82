// What the canvas frame does for the find bar: keeps the search in step
// with the bar and the document, hands it page texts, takes its matches,
// draws the floating bar and paints the matches and the jump flash.
#pragma once

#include <imgui.h>

#include <memory>
#include <set>
#include <vector>

#include "desktop/canvas/canvas_frame.hpp"
#include "desktop/doc_view.hpp"
#include "desktop/widgets.hpp"
#include "engine/session.hpp"
#include "render/raster/page_image.hpp"
#include "shell/context.hpp"

namespace vl::desktop::canvas::detail {

// Starts the search when the bar has none or it went stale; drops it
// with the bar.
void sync_search(DocView& view, const engine::Document& document, const std::shared_ptr<shell::Waker>& wake);
// A text answer of the view's current revision, for the search if it wants it.
void offer_text(DocView& view, const render::raster::PageImage& answer);
// The matches of the pages searched since the last frame.
void take_matches(DocView& view, const engine::Document& document);
// Feeds the loaded texts of these pages and adds the text requests of the
// next pages to search to requests (after what is there, never twice).
void ask_search_texts(DocView& view, const std::set<std::uint64_t>& visible,
                      std::vector<render::raster::RenderRequest>& requests);
// The floating bar at the top right of the canvas area, never wider than
// it and right of strip_right (screen x) while that leaves it room, and
// what its row asked for.
void find_bar_frame(DocView& view, const engine::Document& document, Rect area, float strip_right, Widgets& widgets);
// The matches of one placed page.
void paint_find_matches(ImDrawList& list, const DocView& view, std::uint64_t page, const PagePlacement& placement);
// The outline where the last jump landed, fading; removed once over.
void paint_jump_flash(ImDrawList& list, DocView& view, const engine::Document& document, shell::Context& context);

}  // namespace vl::desktop::canvas::detail
