// The native counterparts of the AF keystroke, validate and calculate
// scripts: the commit check of a typed value, the range check and the
// calculations, including simplified field notation.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.hpp"
#include "forms/af/descriptions.hpp"

namespace vl::forms::af {

// Given a field name, the value texts of that field (none for a field
// without a value).
using ValueLookup = std::function<std::vector<std::string>(std::string_view name)>;

// The text to store for a value typed into a field of the format, or the
// message for the user.
base::Result<std::string, std::string> commit_value(const Format& format, std::string_view field_name,
                                                    std::string_view text);
// The message for a number outside the range; none when valid, blank or
// not a number.
std::optional<std::string> validate_range(const std::optional<Range>& range, std::string_view text);
// The calculated field's new text; none for None and for a notation that
// does not evaluate (the field keeps its value).
std::optional<std::string> calculate(const Calculation& calculation, const ValueLookup& lookup);
// A simplified field notation expression; none when it does not parse,
// nests deeper than 64 or is not finite.
std::optional<double> eval_notation(std::string_view expression, const ValueLookup& lookup);

}  // namespace vl::forms::af
