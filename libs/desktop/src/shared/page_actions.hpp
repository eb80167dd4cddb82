// What the page dialogs share: the pages an action on "the selection"
// works on, an edit of a document's pages applied with the view following
// it, and the folder made files are written to.
#pragma once

#include <cstdint>
#include <vector>

#include "desktop/doc_view.hpp"
#include "desktop/result_files.hpp"
#include "engine/engine.hpp"

namespace vl::desktop {

class Ctx;

// The organise grid's selected pages, else the current page.
std::vector<std::uint64_t> selected_or_current_pages(const DocView& view);
// As every edit of the window: its refusal as the notice, the view's
// picked and current pages following it. Whether it applied.
bool apply_page_edit(Ctx& ctx, engine::DocumentId id, engine::Edit edit);
// Asks for the folder, beside the document's file at first; the files are
// written into the one chosen, and an extraction's pages deleted after
// while the document is still as it was.
void ask_folder(Ctx& ctx, FolderRequest request, const engine::Document* document);

}  // namespace vl::desktop
