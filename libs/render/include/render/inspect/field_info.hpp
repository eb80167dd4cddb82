// Form fields as the side panels list them. Plain values.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "render/inspect/rect.hpp"

namespace vl::render::inspect {

enum class FieldKind { Text, CheckBox, RadioButton, PushButton, ComboBox, ListBox, Signature, Unknown };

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
