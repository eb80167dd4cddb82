/*
 * Draws the panel section for text formatting and reports what the user changed. The controls work
 * on a copy of the format that is passed in, and the copy is returned only if it differs from the
 * original, so the caller's format is never touched. Being immediate-mode UI, the section is drawn
 * afresh on every call, and the order of the calls is the layout on screen.
 */
#include "desktop/models/format_text.hpp"

#include <imgui.h>

#include <vector>

#include "desktop/color_swatches.hpp"
#include "desktop/i18n.hpp"
#include "desktop/theme_fonts.hpp"
#include "desktop/ui_scale.hpp"

namespace vl::desktop {
namespace {

using edit::added::FontFamily;

constexpr float kSmallText = 11;
constexpr float kFamilyWidth = 110;
constexpr float kSizeWidth = 70;
// The sizes here are in unscaled points; the widths and the button side go through px() before
// use.
constexpr float kStyleButton = 26;

float px(float points) { return ui_scale::px(points); }

struct AlignButton {
  TextAlign align;
  std::string_view icon;
  std::string_view tooltip;
};
constexpr AlignButton kAlignments[] = {
    {TextAlign::Left, "align-left", "Align left"},
    {TextAlign::Center, "align-center", "Centre"},
    {TextAlign::Right, "align-right", "Align right"},
    {TextAlign::Justify, "align-justify", "Justify"},
};

void family_and_size(Widgets& widgets, TextFormat& format) {
  const FontFamily families[] = {FontFamily::Helvetica, FontFamily::Times, FontFamily::Courier};
  std::vector<std::string> names;
  std::size_t family = 0;
  for (std::size_t i = 0; i < std::size(families); ++i) {
    names.emplace_back(edit::added::name(families[i]));
    if (families[i] == format.family) family = i;
  }
  // The combo works with a position in the list, which is translated back into a family only when
  // a choice is reported.
  if (widgets.combo("##font-family", names, family, px(kFamilyWidth), {}, i18n::tr("Font"))) {
    format.family = families[family];
  }
  ImGui::SameLine();
  std::vector<std::string> sizes;
  // A size off the list still shows as itself.
  std::size_t size = kTextSizes.size();
  for (std::size_t i = 0; i < kTextSizes.size(); ++i) {
    sizes.push_back(size_label(kTextSizes[i]));
    if (kTextSizes[i] == format.size) size = i;
  }
  // With no match the index is one past the end, and the label given last supplies the text. The
  // size is written only on a choice, so an unlisted size survives drawing.
  if (widgets.combo("##font-size", sizes, size, px(kSizeWidth), {}, i18n::tr("Font size"), size_label(format.size))) {
    format.size = kTextSizes[size];
  }
}

void weight_and_alignment(Widgets& widgets, const theme::Palette& palette, TextFormat& format) {
  const float side = px(kStyleButton);
  if (widgets.tool_button("B", i18n::tr("Bold"), format.bold, false, side, palette).primary) {
    format.bold = !format.bold;
  }
  ImGui::SameLine();
  if (widgets.tool_button("I", i18n::tr("Italic"), format.italic, false, side, palette).primary) {
    format.italic = !format.italic;
  }
  ImGui::SameLine();
  ImGui::TextDisabled("|");
  // Exactly one alignment applies at a time, so these buttons set a value where bold and italic
  // toggle; pressing the active one changes nothing.
  for (const AlignButton& button : kAlignments) {
    ImGui::SameLine();
    if (widgets.tool_button(button.icon, i18n::tr(button.tooltip), format.align == button.align, false, side, palette)
            .primary) {
      format.align = button.align;
    }
  }
}

}  // namespace

std::string size_label(double size) { return number_text(size, 1, " pt"); }

std::optional<TextFormat> format_text_section(Widgets& widgets, const theme::Palette& palette,
                                              const TextFormat& format) {
  TextFormat copy = format;
  widgets.section_heading("Format text", palette);
  family_and_size(widgets, copy);
  weight_and_alignment(widgets, palette, copy);
  const content::Rgb current{copy.color[0], copy.color[1], copy.color[2]};
  if (const std::optional<content::Rgb> picked = comments::color_swatches(widgets, "text", current, true, palette)) {
    copy.color = {picked->red, picked->green, picked->blue};
  }
  small_note(widgets, i18n::tr("Standard fonts; text outside Windows-1252 isn't supported yet."), palette.text_muted);
  // Compares values, not clicks: picking the colour that is already set returns nothing.
  if (copy == format) return std::nullopt;
  return copy;
}

void small_note(Widgets& widgets, std::string_view text, const theme::Colour& colour) {
  // The scope is a named local so that it lasts until the paragraph is drawn.
  const theme::FontScope small(theme::proportional(kSmallText));
  widgets.paragraph(text, ImGui::GetContentRegionAvail().x, colour);
}

}  // namespace vl::desktop
