// What the Format, Validate and Calculate tabs do to the working copy when
// a choice is made: the defaults a category starts from, the pattern
// lists, the example line, the range check's switch and the calculation's
// kinds.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "desktop/dialogs/field_props/field_props.hpp"

namespace vl::desktop::prepare {

// The format a category starts from (0 None ... 5 Special).
FieldFormat default_format(std::uint8_t category);
// The patterns the Date and the Time category offer, in order.
std::span<const std::string_view> date_patterns();
std::span<const std::string_view> time_patterns();
// "Zip Code", "Zip Code + 4", "Phone Number", "Social Security Number",
// "Arbitrary Mask".
std::span<const std::string_view> special_choices();
// The number format's separator styles ("1,234.56" ...) and negative
// styles ("-1,234.01" ...), shown untranslated; a stored index past a list
// shows its last entry.
std::span<const std::string_view> separator_styles();
std::span<const std::string_view> negative_styles();
std::string_view separator_label(std::uint8_t index);
std::string_view negative_label(std::uint8_t index);
// The currency symbols offered: none (stored empty, shown "None"), "$",
// "€", "£", "¥" and "CHF " with its trailing space.
std::span<const std::string_view> currency_symbols();
// What the currency box shows for a stored symbol.
std::string_view currency_label(std::string_view symbol);

// The index of special_choices the format shows (4 for a mask).
std::size_t special_choice(const FieldFormat& format);
// Picking a special choice: a kind of Special, or a Mask of "999-999".
void choose_special(FieldFormat& format, std::size_t choice);
// The sample formatted through the format; none for None and Mask.
std::optional<std::string> format_example(const FieldFormat& format);

// Turning the range check on (0 to 100 when it was off) or off.
void set_range_checked(FieldRange& range, bool checked);

// The calculation's kind: 0 none, 1 simple, 2 notation.
std::size_t calc_kind(const FieldCalc& calculation);
// Choosing a kind: none; simple with sum and no fields; notation with an
// empty text unless it already is one.
void choose_calc(FieldCalc& calculation, std::size_t kind);
// What a range row's value shows while its bound is absent: 0 for
// "From:", 100 for "To:"; the bound itself while present.
double shown_bound(const std::optional<double>& bound, bool upper);

// A simple calculation's field list with the name appended, or, when the
// list holds it, with every occurrence of it taken out.
void toggle_calc_field(FieldCalc& calculation, const std::string& name);

}  // namespace vl::desktop::prepare
