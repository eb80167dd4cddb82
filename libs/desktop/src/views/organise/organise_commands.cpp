// The organise view's keys and the registry commands it carries out: each
// leaves the same request as the matching control of its bar.
#include <imgui.h>

#include "desktop/models/organise_state.hpp"
#include "desktop/models/page_toolbar.hpp"
#include "organise_view.hpp"
#include "shell/key.hpp"

namespace vl::desktop::organise {
namespace {

// ImGui also reports a key as pressed on its repeats while it is held, not only on the first
// press.
bool pressed(shell::Key key) { return ImGui::IsKeyPressed(static_cast<int>(key)); }

// Ties a clipboard command to the fixed page action it leaves. The action names no pages, so the
// table can be constant.
struct ActionCommand {
  std::string_view id;
  PageAction action;
};
// Copy and cut share one kind and differ only in the last flag, which is true for cut.
constexpr ActionCommand kActionCommands[] = {
    {"page.copy", {PageActionKind::CopyPages, 0, false}},
    {"page.cut", {PageActionKind::CopyPages, 0, true}},
    {"page.paste", {PageActionKind::PasteAfter}},
};

// The result points into the constant table, so it stays valid; null means the id is not a
// clipboard command.
const ActionCommand* find_action_command(std::string_view id) {
  for (const ActionCommand& command : kActionCommands) {
    if (command.id == id) return &command;
  }
  return nullptr;
}

}  // namespace

// Copy, cut and paste only leave a page action in the state and return nothing; only the delete
// keys can return an edit, which the caller has to apply.
std::optional<engine::Edit> organise_keys(DocView& view, const engine::Document& document) {
  OrganiseState& state = organise_of(view);
  const ImGuiIO& io = ImGui::GetIO();
  // Escape lets go of the picked pages first; with none picked it leaves
  // the grid for the document, as the bar's Close does.
  if (!io.KeyCtrl && !io.KeyAlt && !io.KeyShift && pressed(shell::Key::Escape)) {
    if (state.selected_pages.empty()) {
      state.shown = false;
    } else {
      state.selected_pages.clear();
    }
    return std::nullopt;
  }
  // Tested after Escape, so a document whose pages cannot be changed can still be left by key.
  // Every key below is ignored there, Ctrl+C included.
  if (!document.can_change_pages()) return std::nullopt;
  if (io.KeyCtrl && !io.KeyAlt && !io.KeyShift) {
    if (pressed(shell::Key::C) || pressed(shell::Key::X)) {
      // The X test doubles as the cut flag: Ctrl+X gives true, Ctrl+C false.
      state.page_action = PageAction{PageActionKind::CopyPages, 0, pressed(shell::Key::X)};
    } else if (pressed(shell::Key::V)) {
      state.page_action = PageAction{PageActionKind::PasteAfter};
    }
    // Returns for every plain Ctrl combination, so Ctrl+Delete never reaches the delete branch.
    return std::nullopt;
  }
  std::optional<engine::Edit> edit;
  if (pressed(shell::Key::Delete) || pressed(shell::Key::Backspace)) {
    const std::vector<std::uint64_t> acted = acted_on_pages(state, view.canvas.current_page);
    // The key path has no registry check in front of it, so it asks here whether Delete is allowed
    // for these pages.
    if (pages_control_enabled(PagesControl::Delete, acted, document.view().pages.size())) {
      edit = leave_request(state, pages_control_request(PagesControl::Delete, acted, document.view().pages));
    }
  }
  return edit;
}

bool is_organise_command(std::string_view id) {
  return id == "page.organize" || pages_control_for_command(id) || find_action_command(id);
}

// A document without pages still allows page.organize, so the grid can be toggled; all other ids
// are refused before the controls are asked. The clipboard commands need only one page: whether
// anything waits to be pasted is not considered here.
bool organise_command_enabled(const DocView& view, const engine::Document& document, std::string_view id) {
  const std::uint64_t count = document.view().pages.size();
  if (id == "page.organize") return true;
  if (count == 0) return false;
  if (const std::optional<PagesControl> control = pages_control_for_command(id)) {
    return pages_control_enabled(*control, acted_on_pages(organise_of(view), view.canvas.current_page), count);
  }
  return find_action_command(id) != nullptr;
}

// Does not repeat the checks of organise_command_enabled, so callers should ask that first.
std::optional<engine::Edit> run_organise_command(DocView& view, const engine::Document& document, std::string_view id) {
  OrganiseState& state = organise_of(view);
  if (id == "page.organize") {
    state.shown = !state.shown;
    // Drops a drag in progress, so that it does not carry on when the grid is next shown.
    state.dragged_pages.reset();
  } else if (const std::optional<PagesControl> control = pages_control_for_command(id)) {
    const std::vector<std::uint64_t> acted = acted_on_pages(state, view.canvas.current_page);
    return leave_request(state, pages_control_request(*control, acted, document.view().pages));
  } else if (const ActionCommand* command = find_action_command(id)) {
    state.page_action = command->action;
  }
  return std::nullopt;
}

}  // namespace vl::desktop::organise
