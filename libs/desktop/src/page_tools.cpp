// The link tool as the application runs it: picked by its command with a
// notice saying how it works, its selection let go once another tool is
// current, and the link dialog asked for a new link's rectangle or a
// link's properties.
#include <imgui.h>

#include <string>
#include <utility>

#include "desktop/app.hpp"
#include "desktop/i18n.hpp"
#include "shell/key.hpp"

namespace vl::desktop {

void App::pick_page_tool(std::string_view id) {
  if (id == "edit.link") {
    tools_.current() = QuickTool{QuickToolTag::Link};
    set_notice(std::string(i18n::tr("Drag a rectangle to create a link; double-click a link to edit it")));
  } else {
    return;
  }
  tools_.held().reset();
}

void App::take_page_tool_requests(DocView& view) {
  link_ui::LinkToolState& links = view.link_tool;
  if (tools_.current().tag != QuickToolTag::Link) links.selected.reset();
  if (const std::optional<link_ui::NewLink> made = std::exchange(links.pending_new, std::nullopt)) {
    open_link_dialog(made->page, made->area, std::nullopt);
  }
  if (const std::optional<link_ui::LinkRef> link = std::exchange(links.pending_open, std::nullopt)) {
    open_link_dialog(link->page, std::nullopt, link->index);
  }
}

bool App::link_tool_keys(DocView& view, bool typing) {
  if (tools_.current().tag != QuickToolTag::Link) return false;
  const auto pressed = [](shell::Key key) { return ImGui::IsKeyPressed(static_cast<int>(key)); };
  return link_ui::link_keys(view.link_tool, typing, pressed(shell::Key::Delete) || pressed(shell::Key::Backspace),
                            pressed(shell::Key::Escape), view.organise.pending_edit);
}

}  // namespace vl::desktop
