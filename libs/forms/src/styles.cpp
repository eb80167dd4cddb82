/*
 * Turns border, font and check styles into their labels and PDF names by using the enum value as
 * an index, so each table has to list its texts in the order of the enumerators.
 */
#include "forms/styles.hpp"

namespace vl::forms {

namespace {

// The remainder keeps an odd value inside the table: 7 with five texts gives index 2. The views
// point at string literals, so they outlive the temporary array.
template <typename E, std::size_t N>
std::string_view pick(E value, const std::array<std::string_view, N>& texts) {
  return texts[static_cast<std::size_t>(value) % N];
}

}  // namespace

std::string_view label(BorderStyle style) {
  return pick(style, std::array<std::string_view, 5>{"Solid", "Dashed", "Beveled", "Inset", "Underline"});
}

std::string_view pdf_name(BorderStyle style) {
  return pick(style, std::array<std::string_view, 5>{"S", "D", "B", "I", "U"});
}

std::string_view label(FieldFont font) {
  return pick(font, std::array<std::string_view, 3>{"Helvetica", "Times Roman", "Courier"});
}

std::string_view resource_name(FieldFont font) {
  return pick(font, std::array<std::string_view, 3>{"Helv", "TiRo", "Cour"});
}

std::string_view base_font(FieldFont font) {
  return pick(font, std::array<std::string_view, 3>{"Helvetica", "Times-Roman", "Courier"});
}

std::string_view label(CheckStyle style) {
  return pick(style, std::array<std::string_view, 6>{"Check", "Circle", "Cross", "Diamond", "Square", "Star"});
}

// These are character codes of the ZapfDingbats font, where "4" draws a check mark and "l" a
// filled circle.
std::string_view zapf_char(CheckStyle style) {
  return pick(style, std::array<std::string_view, 6>{"4", "l", "8", "u", "n", "H"});
}

}  // namespace vl::forms
