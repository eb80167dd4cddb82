// How field texts read as numbers.
#pragma once

#include <optional>
#include <string_view>

namespace vl::js::detail {

// The whole text as a decimal number: optional sign, digits with an
// optional point and fraction, optional exponent, or "inf", "infinity",
// "nan" in any case; no spaces, no separators.
std::optional<double> decimal_reading(std::string_view text);

// The number a field's text stands for, when it is one: trimmed, not
// empty, no leading "+", no leading zero before other digits ("007" stays a
// text), finite.
std::optional<double> number_from_field_text(std::string_view text);

}  // namespace vl::js::detail
