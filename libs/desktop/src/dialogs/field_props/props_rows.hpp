// The rows the field properties tabs are made of: a label with its editor
// beside it in a grid, drop-downs over English or verbatim names, and drag
// values held to their ranges.
#pragma once

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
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
inline constexpr float kColumnSpacing = 12;

// A grid of label and editor pairs; rows go between begin and end.
inline bool begin(std::string_view id, float row_spacing = 8, int columns = 2) {
  ImGui::PushStyleVar(ImGuiStyleVar_CellPadding,
                      ImVec2(ui_scale::px(kColumnSpacing) / 2, ui_scale::px(row_spacing) / 2));
  const bool open = ImGui::BeginTable(std::string(id).c_str(), columns, ImGuiTableFlags_SizingFixedFit);
  if (!open) ImGui::PopStyleVar();
  return open;
}
inline void end() {
  ImGui::EndTable();
  ImGui::PopStyleVar();
}

// The label in the next cell, level with the editor in the cell after it.
template <typename Editor>
void cell(Widgets& widgets, std::string_view label, Editor editor) {
  ImGui::TableNextColumn();
  ImGui::AlignTextToFramePadding();
  widgets.label(i18n::tr(label));
  ImGui::TableNextColumn();
  ImGui::PushID(label.data(), label.data() + label.size());
  editor();
  ImGui::PopID();
}

template <typename Editor>
void row(Widgets& widgets, std::string_view label, Editor editor) {
  ImGui::TableNextRow();
  cell(widgets, label, editor);
}

// A drop-down over the items at index, shown as they stand; true when
// another was picked. closed: the box's text instead of the item's; name:
// what automation reads it as.
inline bool verbatim(Widgets& widgets, std::string_view id, std::span<const std::string> items, std::size_t& index,
                     bool enabled, float width = kEditorWidth, std::string_view closed = {},
                     std::string_view name = {}) {
  if (!enabled) ImGui::BeginDisabled();
  const bool picked = widgets.combo("##" + std::string(id), items, index, ui_scale::px(width), {}, name, closed);
  if (!enabled) ImGui::EndDisabled();
  return picked && enabled && index < items.size();
}

// The same over English names, translated.
inline bool choice(Widgets& widgets, std::string_view id, std::size_t& index, std::span<const std::string_view> names,
                   bool enabled, float width = kEditorWidth, std::string_view name = {}) {
  std::vector<std::string> items;
  for (std::string_view english : names) items.emplace_back(i18n::tr(english));
  return verbatim(widgets, id, items, index, enabled, width, {}, name);
}

inline TextFieldKeys text(Widgets& widgets, std::string_view id, std::string& value, bool enabled,
                          std::string_view hint = {}, float width = kTextWidth, std::string_view name = {}) {
  if (!enabled) ImGui::BeginDisabled();
  const TextFieldKeys keys =
      widgets.text_input("##" + std::string(id), value, false, hint, {.width = ui_scale::px(width), .name = name});
  if (!enabled) ImGui::EndDisabled();
  return keys;
}

// A drag value that, enabled, brings the value into its range as it is
// shown; disabled it shows the value and leaves it as it is.
inline bool drag(Widgets& widgets, std::string_view label, double& value, const Widgets::DragNumber& style,
                 bool enabled) {
  if (enabled && std::isfinite(value)) value = std::clamp(value, style.min, style.max);
  return widgets.drag_number(label, value, style, enabled);
}

// The same over a count of whole characters.
inline void drag_count(Widgets& widgets, std::string_view label, std::uint64_t& count, const Widgets::DragNumber& style,
                       bool enabled) {
  double value = static_cast<double>(count);
  drag(widgets, label, value, style, enabled);
  if (enabled) count = static_cast<std::uint64_t>(std::llround(value));
}

}  // namespace vl::desktop::prepare::rows
