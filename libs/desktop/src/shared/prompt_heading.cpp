/*
 * Reserves a square for the icon, paints into it through the draw list, and centres icon and title
 * on a row as high as the taller of the two.
 */
#include "prompt_heading.hpp"

#include <imgui.h>

#include <algorithm>

#include "desktop/icons.hpp"
#include "desktop/ui_scale.hpp"

namespace vl::desktop {
namespace {

constexpr float kIconSide = 22;

}  // namespace

void prompt_heading(Widgets& widgets, std::string_view icon, std::string_view title, const theme::Font& font,
                    const theme::Palette& palette) {
  const float side = ui_scale::px(kIconSide);
  const theme::FontScope scope(font);
  // Measured with the title's font already in force: a 30 pixel text line beside a 22 pixel icon
  // gives a row of 30 and an icon 4 down.
  const float row = std::max(side, ImGui::GetTextLineHeight());
  const ImVec2 at = ImGui::GetCursorScreenPos();
  ImGui::Dummy(ImVec2(side, row));
  const float top = at.y + (row - side) / 2;
  icons::paint(*ImGui::GetWindowDrawList(), {at.x, top, at.x + side, top + side}, icon, side,
               theme::packed(palette.accent));
  ImGui::SameLine();
  // SameLine goes back to the row's top, so a title lower than the icon is moved down by half the
  // difference.
  ImGui::SetCursorPosY(ImGui::GetCursorPosY() + (row - ImGui::GetTextLineHeight()) / 2);
  widgets.label(title);
}

}  // namespace vl::desktop
