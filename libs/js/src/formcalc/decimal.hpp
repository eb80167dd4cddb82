// Reading decimal number texts the way FormCalc does, apart from the
// process's locale.
#pragma once

#include <optional>
#include <string_view>

namespace vl::js::formcalc::detail {

// The nearest double of a text of digits with at most one point and an
// optional exponent (a leading sign allowed); too large reads as infinity,
// too small as 0. None when the text has another form.
std::optional<double> read_decimal(std::string_view text);

}  // namespace vl::js::formcalc::detail
