/*
 * Draws the card as an auto-sized ImGui window held at the lower right of the viewport, and turns
 * the label of the pressed button into a ToldChoice. It keeps nothing between frames, so the
 * caller calls it for each frame the card shows and carries out the choice itself; None means that
 * no choice was made.
 */
#include "edit_told_card.hpp"

#include <imgui.h>

#include <algorithm>
#include <string>

#include "desktop/i18n.hpp"
#include "desktop/theme_fonts.hpp"
#include "desktop/ui_scale.hpp"
#include "shared/button_row.hpp"
#include "shared/prompt_heading.hpp"

namespace vl::desktop::edit_text {
namespace {

constexpr float kWidth = 360;
constexpr float kMargin = 16;
constexpr float kPadding = 14;

}  // namespace

ToldChoice edit_told_card(Widgets& widgets, const theme::Palette& palette, std::string_view told,
                          const canvas::Rect& viewport) {
  const float margin = ui_scale::px(kMargin);
  // Narrower canvases get a narrower card, never one wider than the canvas.
  const float width =
      std::max(ui_scale::px(120), std::min(ui_scale::px(kWidth), viewport[2] - viewport[0] - 2 * margin));
  // The pivot (1, 1) puts the window's lower right corner at this point, so a longer text makes
  // the card grow up and to the left, not off the canvas corner.
  ImGui::SetNextWindowPos(ImVec2(viewport[2] - margin, viewport[3] - margin), ImGuiCond_Always, ImVec2(1, 1));
  ImGui::PushStyleColor(ImGuiCol_WindowBg, theme::packed(palette.raised_fill));
  ImGui::PushStyleColor(ImGuiCol_Border, theme::packed(palette.border));
  ImGui::PushStyleColor(ImGuiCol_Text, theme::packed(palette.text));
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(ui_scale::px(kPadding), ui_scale::px(kPadding)));
  ImGui::Begin("edit-told", nullptr,
               ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoSavedSettings |
                   ImGuiWindowFlags_NoNav | ImGuiWindowFlags_NoFocusOnAppearing);
  ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + width);
  // The window sizes itself to its content: this empty item holds it at the full width when the
  // text is short.
  ImGui::Dummy(ImVec2(width, 0));
  prompt_heading(widgets, "triangle-alert", i18n::tr("Check the edited paragraph"), theme::semibold(14), palette);
  ImGui::Dummy(ImVec2(0, ui_scale::px(4)));
  // The engine's sentences come without the last full stop.
  const bool ended = !told.empty() && (told.back() == '.' || told.back() == '!' || told.back() == '?');
  widgets.label(ended ? std::string(told) : std::string(told) + ".");
  ImGui::Dummy(ImVec2(0, ui_scale::px(10)));
  // The labels are also the answer: the comparisons below must spell them exactly as here.
  const std::string_view pressed = button_row(widgets, palette, width, "Keep", {"Undo", "Edit again"});
  ImGui::PopTextWrapPos();
  ImGui::End();
  ImGui::PopStyleVar();
  ImGui::PopStyleColor(3);
  if (pressed == "Keep") return ToldChoice::Keep;
  if (pressed == "Undo") return ToldChoice::Undo;
  if (pressed == "Edit again") return ToldChoice::EditAgain;
  return ToldChoice::None;
}

}  // namespace vl::desktop::edit_text
