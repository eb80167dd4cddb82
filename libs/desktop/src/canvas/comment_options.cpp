/*
 * Draws the controls that set a comment tool's style and the toggle that keeps the tool selected.
 * tool_options lays them out, asks has_fill and has_line_width which ones the tool gets, and
 * writes choices back through CommentStyles. Popups open through popup_below, which reads the last
 * ImGui item, so it must directly follow its button. fill_colour_button and fill_picker take the
 * fill as an argument and only return what happened, leaving the change to the caller.
 */
#include "desktop/canvas/comment_options.hpp"

#include <imgui.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <string_view>

#include "desktop/i18n.hpp"
#include "desktop/ui_scale.hpp"
#include "desktop/widgets.hpp"

namespace vl::desktop::comments {
namespace {

constexpr float kButton = 32;
constexpr float kFillSquare = 16;
constexpr float kColourDot = 9;
constexpr float kNumberWidth = 120;
constexpr ImU32 kNoFillStroke = IM_COL32(211, 47, 47, 255);

// A tool-strip button opening its popup below it; whether it is open.
bool popup_below(std::string_view id, bool clicked) {
  // c_str needs a terminated string, which a string_view doesn't promise.
  const std::string name(id);
  toggle_popup(name.c_str(), clicked);
  // Puts the popup's top-left corner at the button's top-right corner. Both values come from the
  // last submitted item, so another item in between would shift the popup. ImGuiCond_Appearing
  // applies the position only as the popup appears.
  ImGui::SetNextWindowPos(ImVec2(ImGui::GetItemRectMax().x, ImGui::GetItemRectMin().y), ImGuiCond_Appearing);
  // The caller must call EndPopup when this returns true, and only then.
  return ImGui::BeginPopup(name.c_str());
}

}  // namespace

// Alpha is fixed at 255, so a style's opacity doesn't show in colours made here.
std::uint32_t to_color32(const annot::Rgb& colour) {
  return IM_COL32(colour_byte(colour.red), colour_byte(colour.green), colour_byte(colour.blue), 255);
}

Widgets::PaintedPress fill_colour_button(Widgets& widgets, const std::optional<annot::Rgb>& fill) {
  const float side = ui_scale::px(kButton);
  const Widgets::PaintedPress press = widgets.painted_button(
      "fill-colour", fill ? i18n::tr("Fill colour") : i18n::tr("Fill colour: none"), {side, side});
  const ImVec2 lo = ImGui::GetItemRectMin(), hi = ImGui::GetItemRectMax();
  const ImVec2 centre((lo.x + hi.x) / 2, (lo.y + hi.y) / 2);
  const float half = ui_scale::px(kFillSquare) / 2, radius = ui_scale::px(2);
  const ImVec2 a(centre.x - half, centre.y - half), b(centre.x + half, centre.y + half);
  ImDrawList& list = *ImGui::GetWindowDrawList();
  if (fill) {
    list.AddRectFilled(a, b, to_color32(*fill), radius);
  } else {
    // An absent fill is shown as a diagonal from bottom left to top right.
    list.AddLine(ImVec2(a.x, b.y), ImVec2(b.x, a.y), kNoFillStroke, ui_scale::px(1.5f));
  }
  // Outlines drawn half a pixel inside the edge.
  const float in = 0.5f;
  list.AddRect(ImVec2(a.x + in, a.y + in), ImVec2(b.x - in, b.y - in), IM_COL32(0, 0, 0, 90), radius, 0, 1);
  if (press.hovered) {
    const float shrink = ui_scale::px(2) + in;
    list.AddRect(ImVec2(lo.x + shrink, lo.y + shrink), ImVec2(hi.x - shrink, hi.y - shrink), IM_COL32(0, 0, 0, 40),
                 ui_scale::px(6), 0, 1);
  }
  return press;
}

// The outer optional tells whether something was picked in this call, the inner one which fill. An
// empty outer value means no choice was made; a set outer value with an empty inner one means the
// choice was to have no fill.
std::optional<std::optional<annot::Rgb>> fill_picker(Widgets& widgets, const std::optional<annot::Rgb>& current,
                                                     const theme::Palette& palette, bool enabled) {
  std::optional<std::optional<annot::Rgb>> picked;
  ImGui::PushID("fill-picker");
  // emplace sets the outer optional; assigning std::nullopt would clear it and lose the click.
  if (widgets.button(i18n::tr("No fill"), enabled)) picked.emplace(std::nullopt);
  if (std::optional<annot::Rgb> colour = color_swatches(widgets, "fill", current, enabled, palette))
    picked.emplace(colour);
  ImGui::PopID();
  return picked;
}

void tool_options(Widgets& widgets, CommentTool tool, CommentStyles& styles, bool& keep_tool, float size,
                  const theme::Palette& palette) {
  const CommentStyle& style = styles.get(tool);
  const std::string_view keep = keep_tool ? i18n::tr("Keep tool selected: on") : i18n::tr("Keep tool selected");
  // keep was chosen before this toggle, so the new wording shows from the next call.
  if (widgets.tool_button("pin", keep, keep_tool, false, size, palette).primary) keep_tool = !keep_tool;

  const Widgets::PaintedPress colour = widgets.painted_button("tool-colour", i18n::tr("Colour"), {size, size});
  const ImVec2 lo = ImGui::GetItemRectMin(), hi = ImGui::GetItemRectMax();
  const ImVec2 centre((lo.x + hi.x) / 2, (lo.y + hi.y) / 2);
  ImDrawList& list = *ImGui::GetWindowDrawList();
  list.AddCircleFilled(centre, ui_scale::px(kColourDot), to_color32(style.color));
  list.AddCircle(centre, ui_scale::px(kColourDot), IM_COL32(0, 0, 0, 50), 0, 1);
  if (popup_below("tool-colour-choices", colour.pressed)) {
    if (std::optional<annot::Rgb> picked = color_swatches(widgets, "colour", style.color, true, palette)) {
      styles.set_color(tool, *picked);
      ImGui::CloseCurrentPopup();
    }
    ImGui::EndPopup();
  }

  if (has_fill(tool)) {
    const bool clicked = fill_colour_button(widgets, style.fill).pressed;
    if (popup_below("tool-fill-choices", clicked)) {
      widgets.label(i18n::tr("Fill colour"));
      if (std::optional<std::optional<annot::Rgb>> picked = fill_picker(widgets, style.fill, palette)) {
        // Unwraps only the outer optional, so the choice of no fill reaches set_fill as an empty
        // value.
        styles.set_fill(tool, *picked);
        ImGui::CloseCurrentPopup();
      }
      ImGui::EndPopup();
    }
  }

  const bool opacity = widgets.tool_button("contrast", i18n::tr("Opacity"), false, false, size, palette).primary;
  if (popup_below("tool-opacity", opacity)) {
    // A local copy for the field to edit; the change is stored through set_opacity. Unlike the
    // colour popups, this one isn't closed after a change, so the value can be adjusted further.
    double value = style.opacity;
    if (widgets.number(std::string(i18n::tr("Opacity")) + "##tool-opacity", value, 0.1, 1,
                       ui_scale::px(kNumberWidth))) {
      styles.set_opacity(tool, value);
    }
    ImGui::EndPopup();
  }

  if (has_line_width(tool)) {
    const bool thickness =
        widgets.tool_button("pen-line", i18n::tr("Line thickness"), false, false, size, palette).primary;
    if (popup_below("tool-thickness", thickness)) {
      double value = style.width;
      if (widgets.number(std::string(i18n::tr("Line thickness")) + "##tool-thickness", value, 0.5, 12,
                         ui_scale::px(kNumberWidth))) {
        styles.set_line_width(tool, value);
      }
      ImGui::EndPopup();
    }
  }
}

}  // namespace vl::desktop::comments
