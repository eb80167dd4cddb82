/*
 * Describes the kinds of form field that can be added: their labels, command ids, default sizes
 * and the specification handed to the authoring code. One table answers the simple lookups, and
 * the way back from a command id searches through the same table. Radio buttons need more care,
 * since a new one may join the selected group and then needs a choice name that the group doesn't
 * use yet.
 */
#include "desktop/models/field_kinds.hpp"

#include <algorithm>
#include <vector>

namespace vl::desktop::prepare {
namespace {

struct KindRow {
  std::string_view label;
  std::string_view command;
  std::array<double, 2> size;
};

// Rows are found by the kind's number, so a new kind needs its row at the same position as in
// FieldKind.
const KindRow& row(FieldKind kind) {
  static constexpr KindRow kRows[] = {
      {"Text field", "form.add.text", {144, 22}},
      {"Checkbox", "form.add.checkbox", {14, 14}},
      {"Radio button", "form.add.radio", {14, 14}},
      {"Drop-down list", "form.add.combo", {144, 22}},
      {"List box", "form.add.list", {144, 54}},
      {"Button", "form.add.button", {72, 22}},
      {"Image field", "form.add.image", {144, 108}},
      {"Date field", "form.add.date", {108, 22}},
      {"Digital signature", "form.add.signature", {180, 36}},
  };
  return kRows[static_cast<std::size_t>(kind)];
}

}  // namespace

std::string_view label(FieldKind kind) { return row(kind).label; }
std::string_view command_id(FieldKind kind) { return row(kind).command; }
std::array<double, 2> default_size(FieldKind kind) { return row(kind).size; }

std::optional<FieldKind> kind_from_command_id(std::string_view id) {
  for (const FieldKind kind : kFieldKinds) {
    if (command_id(kind) == id) return kind;
  }
  return std::nullopt;
}

// Takes the lowest free number, filling holes: with Choice1 and Choice3 in use the result is
// Choice2.
std::string next_choice_name(std::span<const std::string> in_use) {
  for (std::size_t n = 1;; ++n) {
    std::string name = "Choice" + std::to_string(n);
    if (std::find(in_use.begin(), in_use.end(), name) == in_use.end()) return name;
  }
}

forms::author::NewFieldKind new_field_spec(FieldKind kind, const forms::Field* selected) {
  namespace k = forms::author::new_kinds;
  switch (kind) {
    case FieldKind::Text: return k::Text{.multiline = false};
    case FieldKind::CheckBox: return k::CheckBox{};
    case FieldKind::Radio: break;
    case FieldKind::Combo: return k::Combo{};
    case FieldKind::List: return k::List{};
    case FieldKind::Button: return k::Button{};
    case FieldKind::Image: return k::Image{};
    case FieldKind::Date: return k::Date{};
    case FieldKind::Signature: return k::Signature{};
  }
  // Without a selected radio field the button starts a group of its own, so Choice1 can't clash.
  if (!selected || selected->kind != forms::FieldKind::Radio) return k::Radio{"Choice1", std::nullopt};
  std::vector<std::string> in_use;
  for (std::size_t i = 0; i < selected->widgets.size(); ++i) {
    // Widgets without an export value take up no name.
    if (std::optional<std::string> value = selected->widget_export_value(i)) in_use.push_back(std::move(*value));
  }
  return k::Radio{next_choice_name(in_use), selected->name};
}

}  // namespace vl::desktop::prepare
