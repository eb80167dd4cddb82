// Creating a form field with one widget on a page.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "base/result.hpp"
#include "cos/document.hpp"
#include "forms/error.hpp"
#include "forms/field.hpp"

namespace vl::forms::author {

namespace new_kinds {

struct Text {
  bool multiline = false;
  bool operator==(const Text&) const = default;
};
struct Date {
  bool operator==(const Date&) const = default;
};
struct CheckBox {
  bool operator==(const CheckBox&) const = default;
};
struct Radio {
  std::string export_value;          // the new button's on-state
  std::optional<std::string> group;  // the radio field to join
  bool operator==(const Radio&) const = default;
};
struct Combo {
  std::vector<std::string> options;
  bool editable = false;
  bool operator==(const Combo&) const = default;
};
struct List {
  std::vector<std::string> options;
  bool multi_select = false;
  bool operator==(const List&) const = default;
};
struct Button {
  std::string caption;
  bool operator==(const Button&) const = default;
};
struct Image {
  bool operator==(const Image&) const = default;
};
struct Signature {
  bool operator==(const Signature&) const = default;
};

}  // namespace new_kinds

// The nine kinds of field that can be created, in this order.
using NewFieldKind =
    std::variant<new_kinds::Text, new_kinds::Date, new_kinds::CheckBox, new_kinds::Radio, new_kinds::Combo,
                 new_kinds::List, new_kinds::Button, new_kinds::Image, new_kinds::Signature>;
// The stem of generated names: "Text", "Date", "Check Box", "Group",
// "Dropdown", "List Box", "Button", "Image", "Signature".
std::string_view label(const NewFieldKind& kind);

// The first of label1, label2, ... that no field has as its full name or as
// the start of its full name followed by ".".
std::string unique_field_name(const std::vector<Field>& fields, std::string_view label);

// << /Type /Annot /Subtype /Widget /Rect /P /F 4 /MK << /BC /BG >> /BS >>
cos::Dictionary new_widget_dict(cos::ObjectId page, const std::array<double, 4>& rect);

// Adds the field and its widget on the page; the field's full name.
base::Result<std::string, Error> create_field(cos::Document& document, std::uint64_t page,
                                              const std::array<double, 4>& rect, const NewFieldKind& kind,
                                              const std::optional<std::string>& name);

}  // namespace vl::forms::author
