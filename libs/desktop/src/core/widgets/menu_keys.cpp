// The keys of an open menu: Up and Down light the entry above or below,
// Home and End the first and last, a letter the next entry it begins;
// Enter runs the lit entry, Right or Enter opens a lit submenu, Left
// closes a submenu, and Left or Right anywhere else ask the bar for the
// menu beside. Entries that cannot run are passed over. The rows of the
// previous frame tell where each entry is, so the light is painted under
// the entry as it is drawn.
#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>

#include "base/utf8.hpp"
#include "desktop/widgets.hpp"
#include "shell/key.hpp"
#include "widget_parts.hpp"

namespace vl::desktop {
namespace {

bool pressed(shell::Key key) { return ImGui::IsKeyPressed(static_cast<int>(key), true); }

// Letters compared without their case in the scripts the catalogs use
// with capitals: Latin, Greek and Cyrillic.
char32_t folded(char32_t c) {
  if ((c >= U'A' && c <= U'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7) || (c >= 0x391 && c <= 0x3AB) ||
      (c >= 0x410 && c <= 0x42F))
    return c + 0x20;
  if (c >= 0x400 && c <= 0x40F) return c + 0x50;
  if (c >= 0x100 && c <= 0x17F && c % 2 == 0) return c + 1;
  return c;
}

char32_t initial_of(std::string_view label) {
  const std::string_view shown = widget_parts::shown_part(label);
  std::size_t at = 0;
  return shown.empty() ? 0 : folded(base::utf8::next_char(shown, at));
}

// The enabled row after `from` (before it when `step` is negative) whose
// initial matches when one is asked for, going round; -1 for none.
int next_row(const std::vector<Widgets::MenuRowKeys>& rows, int from, int step, char32_t initial = 0) {
  const int count = static_cast<int>(rows.size());
  for (int i = 1; i <= count; ++i) {
    const int at = ((from < 0 && step < 0 ? count : from) + step * i % count + 2 * count) % count;
    const Widgets::MenuRowKeys& row = rows[static_cast<std::size_t>(at)];
    if (row.enabled && (initial == 0 || row.initial == initial)) return at;
  }
  return -1;
}

}  // namespace

Widgets::MenuRowState Widgets::menu_row_begin(std::string_view label, bool enabled, bool submenu) {
  ImGuiContext& g = *ImGui::GetCurrentContext();
  const ImGuiWindow* window = ImGui::GetCurrentWindow();
  const int depth = static_cast<int>(std::find_if(g.OpenPopupStack.begin(), g.OpenPopupStack.end(),
                                                  [&](const ImGuiPopupData& p) { return p.Window == window; }) -
                                     g.OpenPopupStack.begin());
  if (depth >= g.OpenPopupStack.Size) return {};
  menu_levels_.resize(static_cast<std::size_t>(g.OpenPopupStack.Size));
  MenuLevel& level = menu_levels_[static_cast<std::size_t>(depth)];
  const int frame = ImGui::GetFrameCount();
  const unsigned popup = g.OpenPopupStack[depth].PopupId;
  // A menu opened again starts with nothing lit, one the keys opened with
  // its first entry lit.
  if (level.popup != popup || level.frame < frame - 1) {
    level = MenuLevel{};
    level.popup = popup;
    level.light_first = frame - light_first_frame_ <= 1;
  }
  if (level.frame != frame) {
    level.rows = std::move(level.drawn);
    level.drawn.clear();
    level.frame = frame;
    level.chosen = false;
    level.moved = false;
    if (depth == g.OpenPopupStack.Size - 1 && std::exchange(menu_keys_frame_, frame) != frame) menu_keys(level, depth);
  }
  const int index = static_cast<int>(level.drawn.size());
  level.drawn.push_back({enabled, submenu, initial_of(label), {}});
  if (level.light_first && enabled && level.lit < 0) level.lit = index;
  const MenuRowKeys* before =
      index < static_cast<int>(level.rows.size()) ? &level.rows[static_cast<std::size_t>(index)] : nullptr;
  const ImGuiIO& io = ImGui::GetIO();
  const ImVec2 min = before ? ImVec2(before->rect[0], before->rect[1]) : ImVec2();
  const ImVec2 max = before ? ImVec2(before->rect[2], before->rect[3]) : ImVec2();
  const bool under_pointer = before && ImGui::IsMouseHoveringRect(min, max, false);
  // The pointer moved onto an entry lights it, so the keys go on from there.
  if (under_pointer && enabled && (io.MouseDelta.x != 0 || io.MouseDelta.y != 0)) level.lit = index;
  MenuRowState state{.depth = depth, .lit = level.lit == index, .moved = level.moved};
  state.chosen = state.lit && std::exchange(level.chosen, false);
  // The toolkit paints the entry under the pointer itself.
  if (state.lit && before && !under_pointer && max.x > min.x && max.y > min.y) {
    ImGui::GetWindowDrawList()->AddRectFilled(min, max, ImGui::GetColorU32(ImGuiCol_HeaderHovered));
  }
  return state;
}

void Widgets::menu_row_end(const MenuRowState& state, a11y::NodeId id, bool drawn_here) {
  if (state.depth < 0 || state.depth >= static_cast<int>(menu_levels_.size())) return;
  std::vector<MenuRowKeys>& drawn = menu_levels_[static_cast<std::size_t>(state.depth)].drawn;
  if (drawn_here && !drawn.empty()) {
    const ImRect& rect = ImGui::GetCurrentContext()->LastItemData.Rect;
    drawn.back().rect = {rect.Min.x, rect.Min.y, rect.Max.x, rect.Max.y};
    // A menu taller than the window scrolls to the entry the keys lit.
    const ImRect& shown = ImGui::GetCurrentWindow()->InnerClipRect;
    const float bottom = std::min(shown.Max.y, ImGui::GetIO().DisplaySize.y);
    if (state.lit && state.moved && (rect.Min.y < shown.Min.y || rect.Max.y > bottom)) ImGui::SetScrollHereY();
  }
  if (state.lit) tree_.focus = id;
}

void Widgets::menu_keys(MenuLevel& level, int depth) {
  const ImGuiWindow* window = ImGui::GetCurrentWindow();
  const std::vector<MenuRowKeys>& rows = level.rows;
  const bool on_submenu =
      level.lit >= 0 && level.lit < static_cast<int>(rows.size()) && rows[static_cast<std::size_t>(level.lit)].submenu;
  int lit = level.lit;
  if (pressed(shell::Key::ArrowDown)) lit = next_row(rows, level.lit, 1);
  if (pressed(shell::Key::ArrowUp)) lit = next_row(rows, level.lit, -1);
  if (pressed(shell::Key::Home)) lit = next_row(rows, -1, 1);
  if (pressed(shell::Key::End)) lit = next_row(rows, -1, -1);
  for (const ImWchar typed : ImGui::GetIO().InputQueueCharacters) {
    if (typed > U' ') lit = next_row(rows, lit, 1, folded(typed));
  }
  if (lit >= 0) {
    level.moved = lit != level.lit;
    level.lit = lit;
  }
  const bool left = pressed(shell::Key::ArrowLeft), right = pressed(shell::Key::ArrowRight);
  if (level.lit >= 0 && (pressed(shell::Key::Enter) || (on_submenu && right))) {
    level.chosen = true;
    if (on_submenu) light_first_frame_ = ImGui::GetFrameCount();
  } else if (left && depth > 0 && (window->Flags & ImGuiWindowFlags_ChildMenu)) {
    (void)close_innermost_menu();
  } else if (left || right) {
    menu_step_ = left ? -1 : 1;
    menu_step_frame_ = ImGui::GetFrameCount();
  }
}

int Widgets::take_menu_step() {
  if (menu_step_frame_ != ImGui::GetFrameCount() || menu_step_ == 0) return 0;
  light_first_frame_ = menu_step_frame_;
  return std::exchange(menu_step_, 0);
}

}  // namespace vl::desktop
