/*
 * Measures all the translated labels first to find where the row must start, then draws the
 * buttons from left to right and returns the English label of the one pressed.
 */
#include "button_row.hpp"

#include <imgui.h>

#include <string>
#include <vector>

#include "desktop/i18n.hpp"

namespace vl::desktop {

std::string_view button_row(Widgets& widgets, const theme::Palette& palette, float width, std::string_view first,
                            std::initializer_list<std::string_view> further, bool first_enabled) {
  // Left to right: the further labels from last to first, then the primary.
  std::vector<std::string_view> shown(std::rbegin(further), std::rend(further));
  shown.push_back(first);
  const float gap = ImGui::GetStyle().ItemSpacing.x;
  // Starts one gap below zero because the loop adds a gap for every button: three pills 80 wide
  // with gaps of 8 give -8 + 3 * 88 = 256.
  float used = -gap;
  for (const std::string_view label : shown) used += Widgets::pill_size(i18n::tr(label))[0] + gap;
  const float right = Widgets::closing_right(ImGui::GetCursorPosX() + width);
  ImGui::SetCursorPosX(right - used);
  std::string_view pressed;
  for (const std::string_view label : shown) {
    // Buttons are told apart by their text, so the labels of a row must differ.
    if (label != shown.front()) ImGui::SameLine();
    ImGui::PushID(std::string(label).c_str());
    const bool primary = label == first;
    if (widgets.pill_button(i18n::tr(label), primary, palette, !primary || first_enabled)) pressed = label;
    ImGui::PopID();
  }
  return pressed;
}

}  // namespace vl::desktop
