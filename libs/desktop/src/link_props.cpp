// The link dialog as the application holds it: opened by the link tool's
// requests over the active document's links, drawn in a modal frame, and
// on OK its edit applied to the document it was opened for (one undo
// step; a refusal shows as "{label} failed: {e}").
#include <imgui.h>

#include <utility>

#include "annot/links.hpp"
#include "desktop/app.hpp"

namespace vl::desktop {

void App::open_link_dialog(std::uint64_t page, const std::optional<cos::Rect>& area,
                           std::optional<std::uint64_t> existing) {
  const DocView* view = active_view();
  const engine::Document* document = view ? engine_.document(view->id) : nullptr;
  if (!document) return;
  const engine::ParsedDocument* parsed = document->parsed();
  const std::vector<annot::links::LinkInfo> links =
      parsed ? annot::links::list_links(parsed->document) : std::vector<annot::links::LinkInfo>();
  link_dialog_ = link_ui::opened_record(links, page, area, existing);
  link_dialog_->document = view->id;
  dialogs_.open(Dialog{DialogKind::LinkProps});
}

void App::draw_link_dialog() {
  if (!dialogs_.is_open(DialogKind::LinkProps)) return;
  if (!link_dialog_) {
    dialogs_.close();
    return;
  }
  const engine::Document* document = engine_.document(link_dialog_->document);
  const std::uint64_t page_count = document ? document->view().pages.size() : 1;
  ImGui::OpenPopup("link_dialog");
  if (!ImGui::BeginPopupModal("link_dialog", nullptr,
                              ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoTitleBar)) {
    return;
  }
  const Widgets::ClosingButtons buttons =
      link_ui::link_dialog(widgets_, *link_dialog_, page_count, theme::palette(dark_in_effect()));
  if (buttons.primary || buttons.cancel) {
    ImGui::CloseCurrentPopup();
    dialogs_.close();
  }
  ImGui::EndPopup();
  if (!buttons.primary) return;
  const engine::DocumentId id = link_dialog_->document;
  engine::Edit edit = link_ui::link_edit(*std::exchange(link_dialog_, std::nullopt));
  apply_edit(id, std::move(edit));
}

}  // namespace vl::desktop
