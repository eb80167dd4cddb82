/*
 * Draws the rows that edit one ParagraphSettings in place and tells the caller whether a value
 * changed during the call. The row helpers write straight through references to its members, and
 * paragraph_settings_rows compares the outcome with a copy taken before the first row. The labels
 * are translated anew on each call.
 */
#include "paragraph_settings.hpp"

#include <imgui.h>

#include <cmath>
#include <cstdio>
#include <vector>

#include "desktop/i18n.hpp"
#include "desktop/ui_scale.hpp"

namespace vl::desktop::edit_text {
namespace {

float px(float points) { return ui_scale::px(points); }

void underline_and_line_spacing_row(Widgets& widgets, const theme::Palette& palette, bool& underline,
                                    double& line_spacing) {
  if (widgets.tool_button("underline", i18n::tr("Underline"), underline, false, px(26), palette).primary) {
    underline = !underline;
  }
  ImGui::SameLine();
  const std::string_view fallback = i18n::tr("Line spacing");
  std::vector<std::string> items;
  // The table's size, 4, stands for no match. The comparison is exact, so a spacing of 1.149
  // matches no entry although its label rounds to 1.15×.
  std::size_t index = kLineSpacings.size();
  for (std::size_t i = 0; i < kLineSpacings.size(); ++i) {
    items.push_back(line_spacing_label(fallback, kLineSpacings[i]));
    if (kLineSpacings[i] == line_spacing) index = i;
  }
  if (widgets.combo("##line-spacing", items, index, px(110), {}, fallback,
                    line_spacing_label(fallback, line_spacing))) {
    line_spacing = kLineSpacings[index];
  }
}

// A label, then a drag value of that range on the same row.
void drag_row(Widgets& widgets, std::string_view name, double& value, const Widgets::DragNumber& style) {
  const std::string label(i18n::tr(name));
  widgets.field_label(label);
  ImGui::SameLine();
  // ImGui hides what follows ## but counts it in the ID, so the untranslated name keeps two rows
  // apart even if their labels translate alike.
  widgets.drag_number(label + "##" + std::string(name), value, style);
}

}  // namespace

std::string line_spacing_label(std::string_view fallback, double value) {
  // Zero means that no spacing is set, so it gets the fallback text, not "0.00×".
  if (value == 0) return std::string(fallback);
  char text[64];
  std::snprintf(text, sizeof text, "%.2f\u00d7", value);
  return text;
}

bool paragraph_settings_rows(Widgets& widgets, const theme::Palette& palette, ParagraphSettings& settings) {
  const ParagraphSettings before = settings;
  underline_and_line_spacing_row(widgets, palette, settings.underline, settings.line_spacing);
  drag_row(widgets, "Character spacing", settings.char_spacing,
           {.min = -5, .max = 50, .speed = 0.1, .decimals = 1, .suffix = " pt", .width = px(90)});
  drag_row(widgets, "Horizontal scale", settings.horizontal_scale,
           {.min = 10, .max = 400, .speed = 1, .decimals = 0, .suffix = " %", .width = px(90)});
  return settings != before;
}

}  // namespace vl::desktop::edit_text
