// The frame step of the active tab's organise requests: the waiting edit
// goes to the engine (one undo step each), then the page action is carried
// out: copying pages keeps them for pasting into any tab, cutting copies
// and deletes them, extracting and splitting open their dialogs, and
// inserting from a file asks for the files.
#include <string>

#include "desktop/app.hpp"
#include "desktop/i18n.hpp"

namespace vl::desktop {

void App::run_page_request() {
  DocView* view = active_view();
  if (!view) return;
  canvas::OrganiseState& state = view->organise;
  const engine::DocumentId id = view->id;
  if (std::optional<engine::Edit> edit = std::exchange(state.pending_edit, std::nullopt)) apply_edit(id, *edit);
  const std::optional<canvas::PageAction> action = std::exchange(state.page_action, std::nullopt);
  const engine::Document* document = engine_.document(id);
  if (!action || !document) return;
  const std::uint64_t count = document->view().pages.size();
  if (count == 0) return;
  const std::vector<std::uint64_t> acted = canvas::acted_on_pages(state, view->canvas.current_page);
  switch (action->kind) {
    case canvas::PageActionKind::CopyPages: {
      auto copied = engine_.extract_pages(id, acted);
      if (!copied.ok()) {
        set_notice(i18n::fill(i18n::tr("Couldn't copy pages: {e}"), {{"e", copied.error().message()}}));
        return;
      }
      page_clipboard_ = PageClipboard{document->name(), std::move(copied.value())};
      // A cut never empties the document.
      if (action->cut && acted.size() < count) apply_edit(id, engine::DeletePages{acted});
      return;
    }
    case canvas::PageActionKind::PasteAfter:
      if (page_clipboard_) {
        apply_edit(
            id, engine::InsertPagesFrom{page_clipboard_->name, std::nullopt, page_clipboard_->bytes, acted.back() + 1});
      }
      return;
    case canvas::PageActionKind::ExtractPages:
      // The Extract and Split dialogs act on the grid's picked pages.
      open_extract_dialog();
      return;
    case canvas::PageActionKind::SplitFiles: dialogs_.open(Dialog{DialogKind::Split}); return;
    case canvas::PageActionKind::SavePages:
      if (tabs_.active()) save_document(*tabs_.active());
      return;
    case canvas::PageActionKind::InsertFile: pick_files_to_insert(std::nullopt); return;
    case canvas::PageActionKind::InsertFileAt: pick_files_to_insert(action->index); return;
  }
}

}  // namespace vl::desktop
