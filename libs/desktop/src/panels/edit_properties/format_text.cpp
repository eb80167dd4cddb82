/*
 * Draws the controls that edit a text style in place, once per ImGui frame, and reports whether
 * the style differs afterwards. format_text_section copies the style first, passes the same
 * reference to the helpers that draw the combos and the toggle buttons, applies a picked colour
 * and then compares the result with the copy. Nothing is kept here between frames, so the caller's
 * style alone decides what the controls show.
 */
#include "format_text.hpp"

#include <imgui.h>

#include <vector>

#include "desktop/color_swatches.hpp"
#include "desktop/i18n.hpp"
#include "desktop/ui_scale.hpp"

namespace vl::desktop::edit_text {
namespace {

using edit::added::FontFamily;
using edit::text::Align;

float px(float points) { return ui_scale::px(points); }

struct AlignButton {
  Align align;
  std::string_view icon;
  std::string_view tooltip;
};
constexpr AlignButton kAlignments[] = {
    {Align::Left, "align-left", "Align left"},
    {Align::Center, "align-center", "Centre"},
    {Align::Right, "align-right", "Align right"},
    {Align::Justify, "align-justify", "Justify"},
};

void family_and_size(Widgets& widgets, TextStyle& style) {
  const FontFamily families[] = {FontFamily::Helvetica, FontFamily::Times, FontFamily::Courier};
  std::vector<std::string> names;
  // A family that matches none of the three entries leaves index 0, so the combo then starts from
  // the first one.
  std::size_t family = 0;
  for (std::size_t i = 0; i < 3; ++i) {
    names.emplace_back(edit::added::name(families[i]));
    if (families[i] == style.family) family = i;
  }
  if (widgets.combo("##font-family", names, family, px(110), {}, "Font")) style.family = families[family];
  ImGui::SameLine();
  std::vector<std::string> sizes;
  // One past the last entry stands for no match: a style of 11.5 leaves 14 here, and the combo is
  // also given size_label's text for the actual size. The index is used for a lookup only after
  // the combo reports a choice.
  std::size_t size = kTextSizes.size();
  for (std::size_t i = 0; i < kTextSizes.size(); ++i) {
    sizes.push_back(size_label(kTextSizes[i]));
    if (kTextSizes[i] == style.size) size = i;
  }
  if (widgets.combo("##font-size", sizes, size, px(70), {}, "Size", size_label(style.size))) {
    style.size = kTextSizes[size];
  }
}

void weight_and_alignment(Widgets& widgets, const theme::Palette& palette, TextStyle& style) {
  const float side = px(26);
  if (widgets.tool_button("B", i18n::tr("Bold"), style.bold, false, side, palette).primary) style.bold = !style.bold;
  ImGui::SameLine();
  if (widgets.tool_button("I", i18n::tr("Italic"), style.italic, false, side, palette).primary) {
    style.italic = !style.italic;
  }
  ImGui::SameLine();
  ImGui::TextDisabled("|");
  // Alignments exclude one another, so a click assigns the button's own value instead of flipping
  // a flag; clicking the active one leaves the style as it was.
  for (const AlignButton& button : kAlignments) {
    ImGui::SameLine();
    if (widgets.tool_button(button.icon, i18n::tr(button.tooltip), style.align == button.align, false, side, palette)
            .primary) {
      style.align = button.align;
    }
  }
}

}  // namespace

std::string size_label(double size) { return number_text(size, 1, " pt"); }

bool format_text_section(Widgets& widgets, const theme::Palette& palette, TextStyle& style) {
  const TextStyle before = style;
  widgets.section_heading("Format text", palette);
  family_and_size(widgets, style);
  weight_and_alignment(widgets, palette, style);
  const content::Rgb current{style.color[0], style.color[1], style.color[2]};
  if (const std::optional<content::Rgb> picked = comments::color_swatches(widgets, current, true, palette)) {
    style.color = {picked->red, picked->green, picked->blue};
  }
  ImGui::PushStyleColor(ImGuiCol_Text, theme::packed(palette.text_muted));
  ImGui::PushTextWrapPos(0);
  ImGui::TextUnformatted(
      std::string(i18n::tr("Standard fonts; text outside Windows-1252 isn't supported yet.")).c_str());
  ImGui::PopTextWrapPos();
  ImGui::PopStyleColor();
  return style != before;
}

}  // namespace vl::desktop::edit_text
