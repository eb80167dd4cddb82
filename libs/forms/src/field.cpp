/*
 * Answers questions about a field's widgets, chiefly how the state name that turns a widget on
 * relates to the value it exports.
 */
#include "forms/field.hpp"

#include <algorithm>

namespace vl::forms {

const char* kind_name(FieldKind kind) {
  switch (kind) {
    case FieldKind::Text: return "Text";
    case FieldKind::CheckBox: return "CheckBox";
    case FieldKind::Radio: return "Radio";
    case FieldKind::PushButton: return "PushButton";
    case FieldKind::Combo: return "Combo";
    case FieldKind::List: return "List";
    case FieldKind::Signature: return "Signature";
  }
  // Reached only by a value outside the enumeration.
  return "Text";
}

bool Field::has_flagged_widget() const {
  return std::any_of(widgets.begin(), widgets.end(), [](const Widget& w) { return w.locked; });
}

std::optional<std::vector<FieldOption>> Field::widget_options() const {
  if (kind != FieldKind::CheckBox && kind != FieldKind::Radio) return std::nullopt;
  // Options pair with widgets by position, so the two counts must match.
  if (options.empty() || options.size() != widgets.size()) return std::nullopt;
  return options;
}

// The option's value wins over the state name; a widget without an on state has none.
std::optional<std::string> Field::widget_export_value(std::size_t index) const {
  if (index >= widgets.size() || !widgets[index].on_state) return std::nullopt;
  if (auto opts = widget_options()) return (*opts)[index].export_value;
  return widgets[index].on_state;
}

// State names are tried on all widgets before export values. With states 0 and 1 exporting 1 and
// 0, the text 1 selects state 1, the second widget.
std::optional<std::string> Field::widget_on_state(const std::string& text) const {
  for (const Widget& w : widgets) {
    if (w.on_state == text) return text;
  }
  for (std::size_t i = 0; i < widgets.size(); ++i) {
    if (widget_export_value(i) == text) return widgets[i].on_state;
  }
  return std::nullopt;
}

}  // namespace vl::forms
