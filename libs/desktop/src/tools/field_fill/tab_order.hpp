// The order Tab and Shift+Tab take the form's widgets in: page by page,
// and on a page in the form's field and widget order, the fields filled by
// typing or choosing only, wrapping at either end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "forms/field.hpp"

namespace vl::desktop::forms_ui {

struct TabStop {
  std::size_t field = 0;  // index in the field list
  std::size_t widget = 0;
  std::uint64_t page = 0;
  bool operator==(const TabStop&) const = default;
};

// The widgets of fillable text fields, drop-down lists and list boxes that
// are on a page and not hidden.
std::vector<TabStop> tab_stops(std::span<const forms::Field> fields);

// The stop after (forward) or before the widget of the field; the field's
// first stop stands for a widget that is none; none when the field has no
// stop.
std::optional<TabStop> next_stop(std::span<const TabStop> stops, std::size_t field, std::size_t widget, bool forward);

}  // namespace vl::desktop::forms_ui
