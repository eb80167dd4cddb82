// Decimal text to 64-bit floating point for the object parser, without locale.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace vl::cos::detail {

// Length of the longest prefix of text that is a floating-point number:
// an optional sign, then inf, infinity or nan (any case), or digits with an
// optional fraction (at least one digit) and an optional exponent. 0 when
// no prefix is one.
std::size_t real_prefix_length(std::string_view text);
// The whole text as a floating-point number, or none.
std::optional<double> parse_real_exact(std::string_view text);
// The longest prefix that is a floating-point number, or none. Linear in
// the text's length, so long hostile tokens cost no more than reading them.
std::optional<double> parse_real_prefix(std::string_view text);

}  // namespace vl::cos::detail
