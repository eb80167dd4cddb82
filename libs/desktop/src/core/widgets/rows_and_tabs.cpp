// The wrappers of lists and tab bars: result rows and underlined tabs.
#include "desktop/widgets.hpp"

#include <imgui.h>

#include <cmath>
#include <string>

#include "desktop/icons.hpp"
#include "desktop/ui_scale.hpp"
#include "widget_parts.hpp"

namespace vl::desktop {
using namespace widget_parts;
namespace {

// Lengths here are unscaled and go through ui_scale::px where they are used; text sizes go to the
// theme's font functions as they are.
constexpr float kTabText = 13.5f;
constexpr float kTabPadding = 10;
constexpr float kTabHeight = 28;
// The two weights can measure differently, so a tab's width may change when it is selected.
theme::Font tab_font(bool selected) { return selected ? theme::semibold(kTabText) : theme::medium(kTabText); }
constexpr float kListText = 13.5f;
constexpr float kListSecondary = 12;
constexpr float kListLabel = 36;  // from the row's left edge
constexpr float kListEnd = 10;    // inside the row's right edge
// A result row's icon: 17 points in an 18-point box 8 inside its left edge.
constexpr float kListIconAt = 8;
constexpr float kListIconBox = 18;
constexpr float kListIcon = 17;

}  // namespace

// The row fills the width left in the region, while its height is used as passed, without scaling.
// An unavailable row only has muted colours: it is still reported as enabled and can be clicked.
bool Widgets::list_row(std::string_view label, std::string_view secondary, bool available, float height,
                       const theme::Palette& palette, std::string_view icon) {
  const std::string text(label);
  // The suffix keeps the row's ID apart from another item with the same label. Two rows with equal
  // labels in one ID scope would still share an ID.
  const std::string name = text + "##row";
  const a11y::NodeId id = ImGui::GetID(name.c_str());
  const bool pressed = ImGui::InvisibleButton(name.c_str(), ImVec2(ImGui::GetContentRegionAvail().x, height));
  const ImVec2 min = ImGui::GetItemRectMin(), max = ImGui::GetItemRectMax();
  ImDrawList& list = *ImGui::GetWindowDrawList();
  // Painted before the icon and texts, since the draw list paints in order and would otherwise
  // cover them.
  if (ImGui::IsItemHovered()) list.AddRectFilled(min, max, theme::packed(palette.hover_fill), ui_scale::px(6));
  if (!icon.empty()) {
    const float box = ui_scale::px(kListIconBox);
    // At scale 1 a row from y 100 to 128 puts the 18-point box at 105, and the box ends 26 from
    // the left edge, 10 short of the label.
    const float left = min.x + ui_scale::px(kListIconAt), top = (min.y + max.y - box) / 2;
    icons::paint(list, {left, top, left + box, top + box}, icon, std::round(ui_scale::px(kListIcon)),
                 theme::packed(available ? palette.text : palette.text_muted));
  }
  const theme::Font& font = theme::proportional(kListText);
  const std::string shown = drawable(text);
  const ImVec2 extent = text_size(font, shown);
  // The label starts at the same place with or without an icon, so rows line up. Rounding puts the
  // text on whole pixels.
  draw_text(ImVec2(std::round(min.x + ui_scale::px(kListLabel)), std::round((min.y + max.y - extent.y) / 2)), font,
            theme::packed(available ? palette.text : palette.text_muted), shown);
  const std::string right = drawable(secondary);
  const theme::Font& small = theme::proportional(kListSecondary);
  const ImVec2 right_extent = text_size(small, right);
  // Right-aligned by its measured width: with the row ending at 400 and a text 50 wide, it starts
  // at 340 at scale 1.
  draw_text(ImVec2(std::round(max.x - ui_scale::px(kListEnd) - right_extent.x),
                   std::round((min.y + max.y - right_extent.y) / 2)),
            small, theme::packed(palette.text_muted), right);
  return clickable(id, "ListItem", text, true, pressed);
}

// Repeats the width sum of underline_tab so that a bar can be laid out before it is drawn: a text
// 50 wide gives 70 at scale 1. Pass the same selected state to both, or the widths may disagree.
float Widgets::underline_tab_width(std::string_view label, bool selected) {
  return text_size(tab_font(selected), drawable(shown_part(label))).x + 2 * ui_scale::px(kTabPadding);
}

bool Widgets::underline_tab(std::string_view label, bool selected, const theme::Palette& palette) {
  const std::string text(label);
  const a11y::NodeId id = ImGui::GetID(text.c_str());
  const std::string shown = drawable(shown_part(text));
  const theme::Font font = tab_font(selected);
  const ImVec2 extent = text_size(font, shown);
  const bool pressed =
      ImGui::InvisibleButton(text.c_str(), ImVec2(extent.x + 2 * ui_scale::px(kTabPadding), ui_scale::px(kTabHeight)));
  const bool hovered = ImGui::IsItemHovered();
  const ImVec2 min = ImGui::GetItemRectMin(), max = ImGui::GetItemRectMax();
  draw_text(ImVec2(std::round(min.x + ui_scale::px(kTabPadding)), std::round((min.y + max.y - extent.y) / 2)), font,
            theme::packed(selected || hovered ? palette.text : palette.text_muted), shown);
  // The underline lies inside the tab's own rectangle: for a tab from y 100 to 128 it covers 126
  // to 128 at scale 1.
  if (selected)
    ImGui::GetWindowDrawList()->AddRectFilled(ImVec2(min.x, max.y - ui_scale::px(2)), max,
                                              theme::packed(palette.accent));
  const bool clicked = clickable(id, "Tab", std::string(shown_part(text)), true, pressed);
  tree_.nodes[id].selected = selected;
  return clicked;
}

}  // namespace vl::desktop
