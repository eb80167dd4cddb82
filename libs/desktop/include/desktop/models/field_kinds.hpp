// The nine kinds of form field the Prepare Form tool adds: their labels,
// commands, default sizes and what the forms library is asked to create.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "forms/author/create.hpp"
#include "forms/field.hpp"

namespace vl::desktop::prepare {

enum class FieldKind : std::uint8_t { Text, CheckBox, Radio, Combo, List, Button, Image, Date, Signature };

inline constexpr std::array<FieldKind, 9> kFieldKinds = {FieldKind::Text,  FieldKind::CheckBox, FieldKind::Radio,
                                                         FieldKind::Combo, FieldKind::List,     FieldKind::Button,
                                                         FieldKind::Image, FieldKind::Date,     FieldKind::Signature};

// "Text field", "Checkbox", ... (English; shown translated).
std::string_view label(FieldKind kind);
// "form.add.text", "form.add.checkbox", ...
std::string_view command_id(FieldKind kind);
// The kind whose command id is exactly that text (case counts).
std::optional<FieldKind> kind_from_command_id(std::string_view id);
// Width and height in points of a field placed by a click.
std::array<double, 2> default_size(FieldKind kind);

// The first of "Choice1", "Choice2", ... not among the names in use.
std::string next_choice_name(std::span<const std::string> in_use);
// What to create for the kind. A radio button joins the selected field's
// group when that is a radio field, with the next free export value.
forms::author::NewFieldKind new_field_spec(FieldKind kind, const forms::Field* selected);

}  // namespace vl::desktop::prepare
