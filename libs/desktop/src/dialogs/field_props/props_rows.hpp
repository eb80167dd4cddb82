// The rows the field properties tabs are made of: a label with its editor
// beside it in a two-column table, and a drop-down over English names.
#pragma once

#include <imgui.h>

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "desktop/i18n.hpp"
#include "desktop/ui_scale.hpp"
#include "desktop/widgets.hpp"

namespace vl::desktop::prepare::rows {

inline constexpr float kEditorWidth = 180;
inline constexpr float kTextWidth = 320;

// A two-column grid; rows go between begin and end.
inline bool begin(std::string_view id, float column_spacing = 12, float row_spacing = 8) {
  ImGui::PushStyleVar(ImGuiStyleVar_CellPadding,
                      ImVec2(ui_scale::px(column_spacing) / 2, ui_scale::px(row_spacing) / 2));
  const bool open = ImGui::BeginTable(std::string(id).c_str(), 2, ImGuiTableFlags_SizingFixedFit);
  if (!open) ImGui::PopStyleVar();
  return open;
}
inline void end() {
  ImGui::EndTable();
  ImGui::PopStyleVar();
}

template <typename Editor>
void row(Widgets& widgets, std::string_view label, Editor editor) {
  ImGui::TableNextRow();
  ImGui::TableNextColumn();
  widgets.label(i18n::tr(label));
  ImGui::TableNextColumn();
  ImGui::PushID(label.data(), label.data() + label.size());
  editor();
  ImGui::PopID();
}

// A drop-down over the names (translated) at index; true when another was
// picked.
inline bool choice(Widgets& widgets, std::string_view id, std::size_t& index, std::span<const std::string_view> names,
                   bool enabled, float width = kEditorWidth) {
  std::vector<std::string> items;
  for (std::string_view name : names) items.emplace_back(i18n::tr(name));
  if (!enabled) ImGui::BeginDisabled();
  const bool picked = widgets.combo("##" + std::string(id), items, index, ui_scale::px(width));
  if (!enabled) ImGui::EndDisabled();
  return picked && enabled;
}

inline void text(Widgets& widgets, std::string_view id, std::string& value, bool enabled, std::string_view hint = {},
                 float width = kTextWidth) {
  if (!enabled) ImGui::BeginDisabled();
  widgets.text_input("##" + std::string(id), value, false, hint, {.width = ui_scale::px(width)});
  if (!enabled) ImGui::EndDisabled();
}

}  // namespace vl::desktop::prepare::rows
