// Who gets the frame's keys, in a fixed order: the save prompt while it is
// up, nobody while another prompt or a dialog is up, Escape for an open
// menu or popup and only the command shortcuts while one is open, then
// going round the tabs, the command shortcuts, the tab digits, then
// leaving full screen, select-all, then the open Inspector tab, then the
// active document's canvas. A stage that uses a key press ends the routing for the frame, so
// one press acts once.
#include <imgui.h>
#include <imgui_internal.h>

#include <optional>
#include <string>

#include "command_table/commands.hpp"
#include "desktop/core/app.hpp"
#include "desktop/requests/tools.hpp"
#include "desktop/result_files.hpp"
#include "shell/key.hpp"

namespace vl::desktop {
namespace {

bool pressed(shell::Key key) { return ImGui::IsKeyPressed(static_cast<int>(key)); }

// Whether a menu or popup shows: one open and drawn already in this frame,
// as the bars' and the panels' are before the keys are routed. One left
// open but no longer drawn (a dialog closed from outside) does not count.
bool popup_shows() {
  for (const ImGuiPopupData& popup : ImGui::GetCurrentContext()->OpenPopupStack) {
    if (popup.Window && popup.Window->Active) return true;
  }
  return false;
}

// The command modifier and Shift exactly as the shortcut asks. The Control
// key of a Mac keyboard is the one Ctrl here, as the menus write it.
bool shortcut_pressed(const command_table::Shortcut& shortcut) {
  const ImGuiIO& io = ImGui::GetIO();
  if (io.KeyAlt || io.KeyCtrl != (shortcut.primary || shortcut.control) || io.KeyShift != shortcut.shift) return false;
  const std::optional<shell::Key> key = shell::key_from_name(shortcut.key);
  return key && pressed(*key);
}

// Whether Command with that key alone is a command's shortcut.
bool command_key(const std::string& key) {
  for (const command_table::Command& command : command_table::all()) {
    const std::optional<command_table::Shortcut>& shortcut = command.shortcut;
    if (shortcut && shortcut->key == key && (shortcut->primary || shortcut->control) && !shortcut->shift) return true;
  }
  return false;
}

}  // namespace

void App::handle_keys() {
  tools_.release_held_hand();
  // A waiting prompt takes its own keys and nothing else gets any.
  if (dialogs_.prompt_waiting(ctx_)) return;
  if (dialogs_.current() || pickers_.asking<std::shared_ptr<const FolderRequest>>() || pickers_.asking<SaveChoice>())
    return;
  const ImGuiIO& io = ImGui::GetIO();
  const bool typing = io.WantTextInput;
  // Escape closes one level of an open menu or popup and goes no further,
  // so that the bar or mode behind it stays as it was.
  if (!typing && pressed(shell::Key::Escape) && ctx_.widgets().close_innermost_menu()) return;
  // An open menu or popup has the plain keys; only a command's shortcut,
  // which always holds Ctrl, gets past it.
  const bool under_popup = popup_shows();
  // Command + Tab and Command + Shift + Tab go round the tabs.
  if (!under_popup && !typing && !tabs_.views().empty() && io.KeyCtrl && !io.KeyAlt && pressed(shell::Key::Tab)) {
    const std::size_t count = tabs_.views().size();
    if (count > 1) {
      const std::size_t current = std::min(tabs_.active().value_or(0), count - 1);
      tabs_.activate(io.KeyShift ? (current == 0 ? count - 1 : current - 1) : (current + 1) % count);
    }
    return;
  }
  // The command shortcuts come before the tab digits: a digit that is a
  // command's key (Ctrl+3, Fit visible) is the command's, as its menu entry
  // and the shortcuts list say.
  for (const command_table::Command& command : command_table::all()) {
    if (!command.shortcut || (typing && !command.works_while_typing)) continue;
    if (!shortcut_pressed(*command.shortcut) || !commands_.has(command.id)) continue;
    // The menu closes for the command, as a chosen entry closes it.
    if (under_popup) ctx_.widgets().close_menus();
    // One that may not run now says why rather than doing nothing.
    if (auto ran = run_command(command.id); !ran.ok()) notices_.show(ran.error());
    return;
  }
  if (under_popup) return;
  // Command + 1 ... 8 make that tab active, Command + 9 the last one; a
  // digit past the tabs, or with a single tab, is taken and does nothing.
  // A text box takes no Command + digit, so they switch tabs while typing,
  // but for a digit that is a command's key.
  if (!tabs_.views().empty() && io.KeyCtrl && !io.KeyAlt && !io.KeyShift) {
    for (int digit = 1; digit <= 9; ++digit) {
      if (!pressed(static_cast<shell::Key>(static_cast<int>(shell::Key::Num1) + digit - 1))) continue;
      if (typing && command_key(std::to_string(digit))) return;
      if (digit == 9) {
        tabs_.activate(tabs_.views().size() - 1);
      } else if (static_cast<std::size_t>(digit) <= tabs_.views().size()) {
        tabs_.activate(static_cast<std::size_t>(digit - 1));
      }
      return;
    }
  }
  // Escape leaves full screen, and Read mode, whose hidden bars offer no
  // other way back, and goes on to the stages after.
  if (pressed(shell::Key::Escape)) {
    panels_.set_full_screen(false);
    if (!typing && panels_.mode() == Mode::Read) {
      panels_.set_mode(settings_.default_mode == Mode::Read ? Mode::AllTools : settings_.default_mode);
    }
  }
  DocView* view = active_view();
  if (!view) {
    // With no tab active, the combine view that shows takes the keys.
    PanelUnit* combine = panels_.find(Slot::Centre, "combine");
    if (!typing && combine && combine->showing(ctx_)) combine->keys(ctx_);
    return;
  }
  const engine::Document* document = engine_.document(view->id);
  if (!typing && document && io.KeyCtrl && !io.KeyAlt && !io.KeyShift && pressed(shell::Key::A)) {
    requests_.ask(ctx_, SelectAll{});
    return;
  }
  if (!typing) tools_.quick_tool_keys();
  if (typing) return;
  // The open Inspector tab takes the keys meant for it (the pointer over
  // its list) before the grid or the canvas sees them.
  if (const std::optional<RightPanel> right = settings_.docking.right_panel) {
    if (PanelUnit* tab = panels_.find(Slot::Inspector, panel_name(*right)); tab && tab->keys(ctx_)) return;
  }
  // The organise grid that shows takes the canvas's keys.
  if (PanelUnit* organise = panels_.find(Slot::Centre, "organise"); organise && document && organise->serves(ctx_)) {
    organise->keys(ctx_);
    return;
  }
  if (tools_.keys(ctx_, *view, typing)) return;
  // Then the canvas's own keys.
  if (PanelUnit* pages = panels_.find(Slot::Centre, "document")) pages->keys(ctx_);
}

}  // namespace vl::desktop
