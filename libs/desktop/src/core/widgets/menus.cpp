// The wrappers of menus: items, submenus, the tool menus' check rows, and
// a popup opened and closed by one button.
#include "desktop/widgets.hpp"

#include <imgui.h>
#include <imgui_internal.h>

#include <cmath>
#include <optional>
#include <string>

#include "base/utf8.hpp"
#include "desktop/icons.hpp"
#include "desktop/ui_scale.hpp"
#include "widget_parts.hpp"

namespace vl::desktop {
using namespace widget_parts;
namespace {

constexpr float kRowWidth = 180;
constexpr float kRowHeight = 28;
constexpr float kRowLabel = 34;  // from the row's left edge

}  // namespace

bool Widgets::menu_row(std::string_view label, bool checked, const theme::Palette& palette, std::string_view hover) {
  const std::string text(label);
  const a11y::NodeId id = ImGui::GetID(text.c_str());
  const MenuRowState keys = menu_row_begin(text, true, false);
  const bool pressed =
      ImGui::InvisibleButton(text.c_str(), ImVec2(ui_scale::px(kRowWidth), ui_scale::px(kRowHeight))) || keys.chosen;
  menu_row_end(keys, id, true);
  const ImVec2 min = ImGui::GetItemRectMin(), max = ImGui::GetItemRectMax();
  ImDrawList& list = *ImGui::GetWindowDrawList();
  if (ImGui::IsItemHovered() || keys.lit)
    list.AddRectFilled(min, max, theme::packed(palette.hover_fill), ui_scale::px(4));
  const std::string shown = drawable(shown_part(text));
  const ImVec2 extent = text_size(theme::proportional(kToolText), shown);
  draw_text(ImVec2(std::round(min.x + ui_scale::px(kRowLabel)), std::round((min.y + max.y - extent.y) / 2)),
            theme::proportional(kToolText), theme::packed(palette.text), shown);
  if (checked) {
    // A check mark drawn as two strokes: the font has no such glyph.
    const float left = max.x - ui_scale::px(24), top = min.y + ui_scale::px(7), side = ui_scale::px(14);
    const ImVec2 points[] = {ImVec2(left + side * 0.15f, top + side * 0.55f),
                             ImVec2(left + side * 0.4f, top + side * 0.8f),
                             ImVec2(left + side * 0.85f, top + side * 0.2f)};
    list.AddPolyline(points, 3, theme::packed(palette.accent), 0, ui_scale::px(2));
  }
  const bool clicked = clickable(id, "Button", std::string(shown_part(text)), true, pressed, hover);
  tree_.nodes[id].selected = checked;
  return clicked;
}

bool Widgets::menu_item(std::string_view label, std::string_view shortcut, bool enabled, bool checked,
                        std::string_view icon) {
  const std::string text(label);
  const a11y::NodeId id = ImGui::GetID(text.c_str());
  const std::string keys(shortcut);
  // The icon is a glyph of the interface face, drawn in the menu's icon
  // column so that every label of the menu starts at one edge.
  const std::optional<char32_t> glyph = icon.empty() || !icons::available() ? std::nullopt : icons::code(icon);
  const std::string mark = glyph ? base::utf8::encode(*glyph) : std::string();
  const MenuRowState lit = menu_row_begin(text, enabled, false);
  const bool pressed = ImGui::MenuItemEx(toolkit_label(text).c_str(), mark.empty() ? nullptr : mark.c_str(),
                                         keys.empty() ? nullptr : keys.c_str(), checked, enabled) ||
                       (enabled && lit.chosen);
  menu_row_end(lit, id, true);
  const bool chosen = clickable(id, "MenuItem", std::string(shown_part(text)), enabled, pressed);
  tree_.nodes[id].selected = checked;
  return chosen;
}

bool Widgets::submenu(std::string_view label, bool enabled) {
  const std::string text(label);
  const a11y::NodeId id = ImGui::GetID(text.c_str());
  const std::string toolkit = toolkit_label(text);
  const ImGuiID popup = ImGui::GetID(toolkit.c_str());
  const MenuRowState keys = menu_row_begin(text, enabled, true);
  const bool asked = enabled && (action_for(id, shell::WidgetActionKind::Click) || keys.chosen);
  if (asked) ImGui::OpenPopup(text.c_str());
  // A menu a key closed stays shut under the resting pointer, which would
  // open it again at once, until the pointer moves or clicks.
  const ImGuiIO& io = ImGui::GetIO();
  if (held_shut_ == popup && (asked || io.MouseDelta.x != 0 || io.MouseDelta.y != 0 || ImGui::IsAnyMouseDown()))
    held_shut_ = 0;
  bool open = ImGui::BeginMenu(toolkit.c_str(), enabled);
  // Open, its entry is the toolkit's last item no longer.
  menu_row_end(keys, id, !open);
  if (open && held_shut_ == popup) {
    ImGui::ClosePopupToLevel(ImGui::GetCurrentContext()->BeginPopupStack.Size - 1, true);
    ImGui::EndMenu();
    open = false;
  }
  (void)clickable(id, "Menu", std::string(shown_part(text)), enabled, false);
  return open;
}

bool Widgets::close_innermost_menu() {
  const ImGuiContext& g = *ImGui::GetCurrentContext();
  if (g.OpenPopupStack.empty()) return false;
  const ImGuiPopupData& innermost = g.OpenPopupStack.back();
  // A modal one answers Escape itself.
  if (innermost.Window && (innermost.Window->Flags & ImGuiWindowFlags_Modal)) return false;
  held_shut_ = innermost.PopupId;
  ImGui::ClosePopupToLevel(g.OpenPopupStack.Size - 1, true);
  return true;
}

void Widgets::close_menus() {
  const ImGuiContext& g = *ImGui::GetCurrentContext();
  int level = g.OpenPopupStack.Size;
  while (level > 0 &&
         !(g.OpenPopupStack[level - 1].Window && (g.OpenPopupStack[level - 1].Window->Flags & ImGuiWindowFlags_Modal)))
    --level;
  if (level < g.OpenPopupStack.Size) ImGui::ClosePopupToLevel(level, true);
}

void Widgets::end_submenu() { ImGui::EndMenu(); }

void toggle_popup(const char* popup, bool clicked) {
  if (!clicked) return;
  const ImGuiID id = ImGui::GetID(popup);
  const ImVector<ImGuiPopupData>& open = ImGui::GetCurrentContext()->OpenPopupStack;
  for (int level = 0; level < open.Size; ++level) {
    if (open[level].PopupId == id) return ImGui::ClosePopupToLevel(level, true);
  }
  ImGui::OpenPopup(id);
}

}  // namespace vl::desktop
