/*
 * Turns a field value into readable text such as Radio(None) or Choice(["a", "b"]), choosing the
 * form by the alternative the value holds and quoting its strings in one shared way.
 */
#include "forms/field_value.hpp"

#include "base/overloaded.hpp"

namespace vl::forms {

namespace {

std::string quoted(const std::string& text) {
  std::string out = "\"";
  for (const char c : text) {
    // The backslash is escaped as well, so that an escaped quote cannot be mistaken for the
    // closing one. Other characters, line breaks included, pass unchanged.
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

}  // namespace

std::string describe(const FieldValue& value) {
  return std::visit(
      base::Overloaded{
          [](const field_values::Text& v) { return "Text(" + quoted(v.text) + ")"; },
          [](const field_values::Check& v) { return std::string(v.checked ? "Check(true)" : "Check(false)"); },
          [](const field_values::Radio& v) {
            return v.option ? "Radio(Some(" + quoted(*v.option) + "))" : std::string("Radio(None)");
          },
          [](const field_values::Choice& v) {
            std::string out = "Choice([";
            for (std::size_t i = 0; i < v.entries.size(); ++i) {
              out += (i == 0 ? "" : ", ") + quoted(v.entries[i]);
            }
            return out + "])";
          },
      },
      value);
}

}  // namespace vl::forms
