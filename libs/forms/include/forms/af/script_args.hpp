// Argument values of the AF calls in field scripts: a reader of the plain
// literals those calls take (numbers, strings, booleans, arrays), never of
// general JavaScript.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace vl::forms::af {

struct ScriptArg {
  using Array = std::vector<ScriptArg>;
  // In this order: Number, String, Bool, Array.
  std::variant<double, std::string, bool, Array> value;

  // Numbers as themselves, strings read as a decimal number after trimming,
  // booleans as 1 or 0; arrays give nothing.
  std::optional<double> as_number() const;
  // Numbers in their shortest decimal form without exponent, strings as
  // themselves; booleans and arrays give nothing.
  std::optional<std::string> as_text() const;
  bool truth() const;

  bool operator==(const ScriptArg&) const = default;
};
using ScriptArgs = std::vector<ScriptArg>;

// The argument at index (from 0), or null when the call has fewer.
const ScriptArg* arg_at(const ScriptArgs& args, std::size_t index);
// The argument at index as a count 0..255, cut towards zero; 0 when missing
// or not a number.
std::uint8_t small_count(const ScriptArgs& args, std::size_t index);

// The arguments of the first call of name in the script: the first place
// name is followed at once by "(", not preceded by a letter, digit or
// underscore. None when there is no such call or its arguments do not read.
std::optional<ScriptArgs> find_call(std::string_view script, std::string_view name);

// A decimal floating-point number in the usual syntax (sign, digits,
// fraction, exponent, "inf", "NaN") making up the whole text; overflow
// reads as infinity.
std::optional<double> read_float(std::string_view text);
// The shortest decimal form that reads back as the same value, never with
// an exponent (2 gives 2, 1.5 gives 1.5).
std::string shortest_text(double value);
// The text as a double-quoted script string literal: \t \n \r, \" and \\,
// printable ASCII as itself, everything else as \uXXXX per UTF-16 unit.
std::string js_string(std::string_view text);

}  // namespace vl::forms::af
