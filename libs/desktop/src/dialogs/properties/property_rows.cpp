#include "property_rows.hpp"

#include <imgui.h>

#include "desktop/i18n.hpp"

namespace vl::desktop::dialogs {
namespace {

void coloured_label(Widgets& widgets, std::string_view text, const theme::Colour& colour) {
  ImGui::PushStyleColor(ImGuiCol_Text, theme::packed(colour));
  widgets.label(text);
  ImGui::PopStyleColor();
}

}  // namespace

void row_label(Widgets& widgets, std::string_view english, const theme::Palette& palette) {
  ImGui::TableNextRow();
  ImGui::TableNextColumn();
  // Level with the fields and buttons beside it.
  ImGui::AlignTextToFramePadding();
  if (!english.empty()) coloured_label(widgets, i18n::tr(english), palette.text_secondary);
  ImGui::TableNextColumn();
}

void property_row(Widgets& widgets, std::string_view english, std::string_view value, const theme::Palette& palette) {
  // Values repeat from row to row ("Allowed"): each row keeps its own ids.
  ImGui::PushID(english.data(), english.data() + english.size());
  row_label(widgets, english, palette);
  if (value.empty()) {
    coloured_label(widgets, "\u2014", palette.text_muted);
  } else {
    widgets.label(value);
  }
  ImGui::PopID();
}

}  // namespace vl::desktop::dialogs
