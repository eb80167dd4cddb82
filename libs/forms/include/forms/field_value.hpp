// forms::FieldValue: a value to give a field, by kind.
#pragma once

#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace vl::forms {

namespace field_values {
struct Text {
  std::string text;
  bool operator==(const Text&) const = default;
};
struct Check {
  bool checked = false;
  bool operator==(const Check&) const = default;
};
// The chosen export value; none turns the group off.
struct Radio {
  std::optional<std::string> option;
  bool operator==(const Radio&) const = default;
};
struct Choice {
  std::vector<std::string> entries;
  bool operator==(const Choice&) const = default;
};
}  // namespace field_values

// In this order: Text, Check, Radio, Choice.
using FieldValue = std::variant<field_values::Text, field_values::Check, field_values::Radio, field_values::Choice>;

// The diagnostic form messages show: Text("12"), Check(true), Radio(None),
// Radio(Some("Yes")), Choice(["a", "b"]); quotes and backslashes escaped.
std::string describe(const FieldValue& value);

}  // namespace vl::forms
