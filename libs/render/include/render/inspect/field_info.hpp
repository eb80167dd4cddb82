// Form fields as the side panels list them. Plain values.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "render/inspect/rect.hpp"

namespace vl::render::inspect {

enum class FieldKind { Text, CheckBox, RadioButton, PushButton, ComboBox, ListBox, Signature, Unknown };

// The kind's name in reports and hover texts: "Text", "CheckBox", "Radio",
// "PushButton", "Combo", "List", "Signature", "Unknown".
std::string_view field_kind_name(FieldKind kind);

struct FieldInfo {
  std::string name;  // the /T entries from the root down, joined by "."
  FieldKind kind = FieldKind::Unknown;
  std::optional<std::string> value;
  std::optional<std::size_t> page;  // of the field's widget
  std::optional<Rect> rect;         // of the field's widget
  bool has_actions = false;
  std::optional<std::string> tooltip;
  bool operator==(const FieldInfo&) const = default;
};

}  // namespace vl::render::inspect
