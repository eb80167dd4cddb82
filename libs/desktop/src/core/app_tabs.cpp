// The tabs' documents: a tab made for a document the engine opened, in the
// view its file asks for, and a tab closed with what it drew.
#include "desktop/core/app.hpp"
#include "desktop/initial_view.hpp"
#include "desktop/requests/recovery.hpp"
#include "platform/heap.hpp"

namespace vl::desktop {

void App::add_tab(engine::DocumentId id, std::optional<RecoveryMeta> recovery) {
  const engine::Document* document = engine_.document(id);
  if (!document) return;
  if (!settings_.docking.right_panel) {
    if (document->comment_count() > 0) {
      settings_.docking.right_panel = RightPanel::Comments;
    } else if (!document->view().outline.empty()) {
      settings_.docking.right_panel = RightPanel::Bookmarks;
    }
  }
  DocView view;
  view.id = id;
  view.canvas = default_view_state(settings_);
  view.highlight_fields = settings_.highlight_fields;
  tabs_.add(std::move(view));
  if (const auto record = document->initial_view()) {
    // The file's own view: its side panel, layout, zoom or fit and opening
    // page.
    const OpeningView opening = opening_view(*record, document->view().pages.size());
    if (opening.panel) settings_.docking.right_panel = opening.panel;
    apply_opening_view(tabs_.views().back().canvas, opening);
    if (opening.page) go_to_page(*opening.page);
  }
  panels_.start_tab(settings_.default_mode);
  if (recovery) {
    // The copy goes on being kept under its key, for the file it came from;
    // its changes are still unsaved, also when it never had a file.
    std::optional<std::filesystem::path> file;
    if (recovery->path) file = *recovery->path;
    engine_.restore_from_recovery(id, std::move(file));
    requests_.ask(ctx_, KeepRecoveryCopy{id, recovery->key});
  }
  wake_->wake();
}

void App::close_document_at(std::size_t index) {
  if (index >= tabs_.views().size()) return;
  const engine::DocumentId id = tabs_.views()[index].id;
  registry_.tab_closing(ctx_, tabs_.views()[index]);
  tabs_.remove(index);
  registry_.document_closed(id);
  engine_.close(id);
  // The document's parse, pages and render buffers are a large share of
  // the heap: hand their pages back rather than keep them for later.
  platform::return_free_memory();
}

}  // namespace vl::desktop
