// What the AF calls of a field's scripts say, as plain descriptions: the
// format (how the value shows and what may be typed), the validate range
// and the calculation; read from scripts and written back into them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace vl::forms::af {

namespace formats {
struct None {
  bool operator==(const None&) const = default;
};
struct Number {
  std::string currency;
  bool currency_before = true;
  std::uint8_t decimals = 0;
  std::uint8_t separator = 0;  // style 0 to 4
  std::uint8_t negative = 0;   // style 0 to 3
  bool operator==(const Number&) const = default;
};
struct Percent {
  std::uint8_t decimals = 0;
  std::uint8_t separator = 0;
  bool operator==(const Percent&) const = default;
};
struct Date {
  std::string pattern;
  bool operator==(const Date&) const = default;
};
struct Time {
  std::string pattern;
  bool operator==(const Time&) const = default;
};
struct Special {
  std::uint8_t kind = 0;  // 0 ZIP, 1 ZIP+4, 2 phone, 3 social security
  bool operator==(const Special&) const = default;
};
struct Mask {
  std::string mask;
  bool operator==(const Mask&) const = default;
};
}  // namespace formats

using Format = std::variant<formats::None, formats::Number, formats::Percent, formats::Date, formats::Time,
                            formats::Special, formats::Mask>;

struct Range {
  std::optional<double> min;
  std::optional<double> max;
  bool operator==(const Range&) const = default;
};

enum class CalcOp { Sum = 0, Product = 1, Average = 2, Minimum = 3, Maximum = 4 };
// "SUM", "PRD", "AVG", "MIN", "MAX".
const char* calc_op_code(CalcOp op);
// "sum (+)", "product (x)", "average", "minimum", "maximum".
const char* calc_op_label(CalcOp op);

namespace calculations {
struct None {
  bool operator==(const None&) const = default;
};
struct Simple {
  CalcOp op = CalcOp::Sum;
  std::vector<std::string> fields;
  bool operator==(const Simple&) const = default;
};
struct Notation {
  std::string expression;
  bool operator==(const Notation&) const = default;
};
}  // namespace calculations

using Calculation = std::variant<calculations::None, calculations::Simple, calculations::Notation>;

// The patterns of AFDate_Format and AFTime_Format by index.
inline constexpr std::size_t kDatePatternCount = 14;
inline constexpr std::size_t kTimePatternCount = 4;
extern const char* const kDatePatterns[kDatePatternCount];
extern const char* const kTimePatterns[kTimePatternCount];

// Recognisers: none when the script holds no recognised call or its
// arguments do not fit; they never fail otherwise.
std::optional<Format> parse_format_script(std::string_view script);
std::optional<Range> parse_range_script(std::string_view script);
// A notation is recognised only when the code after its comment is the
// code notation_code writes for it: other code, or none, is the script's
// own and runs as written.
std::optional<Calculation> parse_calculation_script(std::string_view script);

// Writers. format_scripts gives (format script, keystroke script), none for
// None; a mask has an empty format script.
std::optional<std::pair<std::string, std::string>> format_scripts(const Format& format);
std::optional<std::string> range_script(const std::optional<Range>& range);
// A notation's script is its expression inside the /** BVCALC … EVCALC **/
// comment that shows it, then the code that computes it; an expression
// that does not read as notation is written as the comment alone.
std::optional<std::string> calculation_script(const Calculation& calculation);
// The JavaScript statement that computes a simplified field notation, each
// field's value read with AFMakeNumber; none when the expression does not
// read as notation.
std::optional<std::string> notation_code(std::string_view expression);

}  // namespace vl::forms::af
