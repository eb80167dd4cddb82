// What the Fields tab lists, without the window: the fields grouped by the
// page of their widget, each kind's icon and name, the value as a row shows
// it and a row's hover text.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "render/inspect/field_info.hpp"

namespace vl::desktop::field_groups {

// One heading of the list and the fields under it, as indexes into the
// document's field list.
struct Group {
  std::optional<std::size_t> page;  // none: the fields on no page
  std::vector<std::size_t> fields;
  bool operator==(const Group&) const = default;
};

// The fields on no page first, then page by page; within a group in the
// document's order.
std::vector<Group> by_page(std::span<const render::inspect::FieldInfo> fields);

// The value whole up to 18 characters, else its first 17 and "…".
std::string shown_value(std::string_view value);

// The kind's icon.
std::string_view kind_icon(render::inspect::FieldKind kind);

// "{kind} field", translated, then " — " and the field's tooltip when it
// has one; a line "Has JavaScript actions" for a field with scripts. With
// name_cut (the row shows only the name's end) the whole name comes first,
// on a line of its own.
std::string hover_text(const render::inspect::FieldInfo& field, bool name_cut = false);

}  // namespace vl::desktop::field_groups
