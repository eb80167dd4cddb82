// What the page dialogs share: the pages an action on "the selection"
// works on, and an edit of a document's pages applied with the view kept
// on a page that is still there.
#pragma once

#include <cstdint>
#include <vector>

#include "desktop/doc_view.hpp"
#include "engine/engine.hpp"

namespace vl::desktop {

class Ctx;

// The organise grid's selected pages, else the current page.
std::vector<std::uint64_t> selected_or_current_pages(const DocView& view);
// The engine's refusal as the notice, as it says it; whether it applied.
bool apply_page_edit(Ctx& ctx, engine::DocumentId id, engine::Edit edit);

}  // namespace vl::desktop
