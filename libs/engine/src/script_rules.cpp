// Matching field names, comparing field states, fields for detected areas.
#include "engine/script_rules.hpp"

#include <algorithm>

namespace vl::engine::js {

// A name also stands for everything below it: "Address" matches "Address" and "Address.City" but
// not "Address2", since a dot must follow the prefix. An empty list matches nothing.
bool names_match(std::string_view full_name, std::span<const std::string> names) {
  return std::any_of(names.begin(), names.end(), [&](const std::string& name) {
    return full_name == name ||
           (full_name.size() > name.size() && full_name.starts_with(name) && full_name[name.size()] == '.');
  });
}

// Returns nothing both when no earlier state has this name and when nothing differs. Otherwise
// just the members that differ are set, so an unset member means unchanged.
std::optional<FieldChange> field_change(const FieldState& after, std::span<const FieldState> before) {
  const auto was =
      std::find_if(before.begin(), before.end(), [&](const FieldState& s) { return s.name == after.name; });
  if (was == before.end()) return std::nullopt;
  FieldChange change{after.name, {}, {}, {}, {}};
  if (was->value != after.value) change.value = after.value;
  if (was->read_only != after.read_only) change.read_only = after.read_only;
  if (was->required != after.required) change.required = after.required;
  if (was->display != after.display) change.display = after.display;
  if (!change.value && !change.read_only && !change.required && !change.display) return std::nullopt;
  return change;
}

AddField new_field_for(const DetectedArea& area) {
  // Taller than two lines of body text: room for several lines.
  constexpr double kMultiLineHeight = 30;
  forms::author::NewFieldKind kind = forms::author::new_kinds::CheckBox{};
  // A box stays a check box whatever its size. For the rest the limit is exclusive: a height of 30
  // gives a single line, 31 several.
  if (!area.is_box) kind = forms::author::new_kinds::Text{area.rect[3] - area.rect[1] > kMultiLineHeight};
  return AddField{area.name, std::move(kind), area.page, area.rect};
}

}  // namespace vl::engine::js
