// Small rules of script runs and field detection: which fields a list of
// names covers, what a run changed in a field, and the field a detected
// fill-in area becomes. Pure functions.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "engine/form_edits.hpp"
#include "forms/field_value.hpp"

namespace vl::engine::js {

// One terminal field as a script run sees it, before or after the run.
struct FieldState {
  std::string name;  // full name
  forms::FieldValue value;
  std::uint8_t display = 0;  // 0 visible, 1 hidden, 2 no print, 3 no view
  bool read_only = false;
  bool required = false;
};

// What differs between two states of one field; each part only when it
// differs.
struct FieldChange {
  std::string name;
  std::optional<forms::FieldValue> value;
  std::optional<bool> read_only;
  std::optional<bool> required;
  std::optional<std::uint8_t> display;
  bool operator==(const FieldChange&) const = default;
};

// A fill-in area the field detector found.
struct DetectedArea {
  std::uint64_t page = 0;
  std::string name;
  std::array<double, 4> rect{};  // x0, y0, x1, y1 in page units
  bool is_box = false;           // a box rather than a line
};

// True when the name equals a listed name or lies under it ("a" covers
// "a.b", not "ab"); exact comparison.
bool names_match(std::string_view full_name, std::span<const std::string> names);
// The change of the field against the first state of the same name before
// the run; none for a field that is new or unchanged.
std::optional<FieldChange> field_change(const FieldState& after, std::span<const FieldState> before);
// A check box for a box; a text field for a line, multi-line when taller
// than 30 units.
AddField new_field_for(const DetectedArea& area);

}  // namespace vl::engine::js
