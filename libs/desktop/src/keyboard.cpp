// Who gets the frame's keys, in a fixed order: nobody while a prompt or a
// dialog is up, then the tab keys, then the command shortcuts, then the
// active document's canvas. A stage that uses a key press ends the routing
// for the frame, so one press acts once.
#include <imgui.h>

#include "command_table/commands.hpp"
#include "desktop/app.hpp"
#include "desktop/canvas/canvas.hpp"
#include "desktop/organise/organise_view.hpp"
#include "shell/key.hpp"

namespace vl::desktop {
namespace {

bool pressed(shell::Key key) { return ImGui::IsKeyPressed(static_cast<int>(key)); }

// The command modifier and Shift exactly as the shortcut asks. A shortcut
// on the Control key of a Mac keyboard has no key of its own here.
bool shortcut_pressed(const command_table::Shortcut& shortcut) {
  const ImGuiIO& io = ImGui::GetIO();
  if (shortcut.control || io.KeyAlt || io.KeyCtrl != shortcut.primary || io.KeyShift != shortcut.shift) return false;
  const std::optional<shell::Key> key = shell::key_from_name(shortcut.key);
  return key && pressed(*key);
}

}  // namespace

void App::handle_keys() {
  if (prompt_ || dialog_) return;
  const ImGuiIO& io = ImGui::GetIO();
  const bool typing = io.WantTextInput;
  // Command + Tab and Command + Shift + Tab go round the tabs.
  if (!typing && !documents_.empty() && io.KeyCtrl && !io.KeyAlt && pressed(shell::Key::Tab)) {
    const std::size_t count = documents_.size();
    if (count > 1) {
      const std::size_t current = std::min(active_.value_or(0), count - 1);
      active_ = io.KeyShift ? (current == 0 ? count - 1 : current - 1) : (current + 1) % count;
    }
    return;
  }
  for (const command_table::Command& command : command_table::all()) {
    if (!command.shortcut || (typing && !command.works_while_typing)) continue;
    if (!shortcut_pressed(*command.shortcut) || !command_enabled(command.id)) continue;
    (void)run_command(command.id);
    return;
  }
  DocView* view = active_view();
  if (!view || typing) return;
  const engine::Document* document = engine_.document(view->id);
  if (view->organise.shown && document) {
    canvas::organise_keys(*view, *document);
  } else {
    canvas::handle_keys(*view, document ? document->view().pages.size() : 0);
  }
}

}  // namespace vl::desktop
