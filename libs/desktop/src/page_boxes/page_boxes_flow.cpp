// The Set Page Boxes dialog as the application runs it: opened by its
// command or a double-click of the crop tool, its margins reloaded from
// the current page each frame the page or the box changed, and OK applied
// as one engine edit. Only documents whose pages may be changed keep it.
#include <imgui.h>

#include "desktop/app.hpp"
#include "desktop/page_boxes/page_boxes_ui.hpp"

namespace vl::desktop {

void App::open_page_boxes() {
  page_boxes_.loaded_for.reset();
  dialogs_.open(Dialog{DialogKind::PageBoxes});
}

void App::apply_page_boxes() {
  const DocView* view = active_view();
  const engine::Document* document = view ? engine_.document(view->id) : nullptr;
  if (!document || !document->can_change_pages()) return;
  apply_edit(view->id, pageboxes::build_edit(page_boxes_, view->canvas.current_page, document->view().pages.size()));
  // The next opening starts from what the document now holds.
  page_boxes_.loaded_for.reset();
}

void App::draw_page_boxes_dialog() {
  if (!dialogs_.is_open(DialogKind::PageBoxes)) return;
  const DocView* view = active_view();
  const engine::Document* document = view ? engine_.document(view->id) : nullptr;
  if (!document || !document->can_change_pages()) {
    dialogs_.close();
    return;
  }
  const std::uint64_t current = view->canvas.current_page;
  const std::optional<std::vector<organize::boxes::PageBoxes>> boxes = document->page_boxes();
  const organize::boxes::PageBoxes* page = boxes && current < boxes->size() ? &(*boxes)[current] : nullptr;
  pageboxes::reload(page_boxes_, current, page);
  ImGui::OpenPopup("page_boxes");
  if (!ImGui::BeginPopupModal("page_boxes", nullptr, ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoTitleBar)) {
    return;
  }
  const Widgets::ClosingButtons pressed =
      pageboxes::dialog_frame(widgets_, page_boxes_, page ? &page->media : nullptr, theme::palette(dark_in_effect()),
                              current, document->view().pages.size());
  if (pressed.primary || pressed.cancel) {
    ImGui::CloseCurrentPopup();
    dialogs_.close();
  }
  ImGui::EndPopup();
  if (pressed.primary) apply_page_boxes();
}

}  // namespace vl::desktop
