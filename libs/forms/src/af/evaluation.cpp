/*
 * Checks typed text against a field's format, tests numbers against a range and computes the
 * values of calculated fields. commit_value yields either the text to keep or an error message,
 * while validate_range yields a message or none. Calculations fetch field values through the
 * lookup they are given; a notation is split into pieces, turned into tokens with the values
 * filled in, and then evaluated by NotationParser. Numeric results leave as number_text, without
 * grouping or currency, which format_value can add.
 */
#include "forms/af/evaluation.hpp"

#include <cmath>
#include <limits>

#include "base/overloaded.hpp"
#include "base/utf8.hpp"
#include "forms/af/date_format.hpp"
#include "forms/af/number_format.hpp"
#include "forms/af/script_args.hpp"
#include "forms/limits.hpp"
#include "notation.hpp"

namespace vl::forms::af {

namespace {

std::string format_message(std::string_view field_name) {
  return "The value entered does not match the format of the field [ " + std::string(field_name) + " ]";
}

std::string date_message(std::string_view field_name, std::string_view pattern) {
  return "Invalid date/time: please ensure that the date/time exists. Field [ " + std::string(field_name) +
         " ] should match format " + std::string(pattern);
}

using Commit = base::Result<std::string, std::string>;

// apply_mask serves as a test here and its result is dropped. "12345 6789" fits "99999-9999" and
// is kept as typed; format_value is what puts the hyphen in.
Commit masked(std::string_view mask, std::string_view field_name, std::string_view trimmed) {
  if (!apply_mask(mask, trimmed)) return base::err(format_message(field_name));
  return std::string(trimmed);
}

Commit dated(std::string_view pattern, std::string_view field_name, std::string_view trimmed) {
  if (!parse_date(trimmed, pattern)) return base::err(date_message(field_name, pattern));
  return std::string(trimmed);
}

// A notation token: a number (field names already replaced) or one of
// "+-*/()".
struct NotationToken {
  char op = 0;  // 0 for a number
  double number = 0;
};

std::optional<std::vector<NotationToken>> notation_tokens(std::string_view text, const ValueLookup& lookup) {
  const auto pieces = notation_pieces(text);
  if (!pieces) return std::nullopt;
  std::vector<NotationToken> tokens;
  tokens.reserve(pieces->size());
  for (const NotationPiece& piece : *pieces) {
    switch (piece.kind) {
      case NotationPiece::Kind::Operator: tokens.push_back({piece.text.front(), 0}); break;
      case NotationPiece::Kind::Number: tokens.push_back({0, read_float(piece.text).value_or(0)}); break;
      case NotationPiece::Kind::Field: {
        const std::vector<std::string> values = lookup(piece.text);
        // When the lookup gives several values for a name, the first one is used. No value, or a
        // text that is not a number, counts as 0, so a blank field does not make the whole
        // expression fail.
        const std::optional<double> number = values.empty() ? std::nullopt : parse_number(values.front());
        tokens.push_back({0, number.value_or(0)});
        break;
      }
    }
  }
  return tokens;
}

// Recursive descent over the tokens; depth rises for each parenthesis and
// negation, so recursion is bounded by the nesting limit.
class NotationParser {
 public:
  // The parser keeps a reference, so the token vector must outlive it.
  explicit NotationParser(const std::vector<NotationToken>& tokens) : tokens_(tokens) {}

  std::optional<double> whole() {
    auto value = sum(0);
    // Tokens left over mean the text was not one whole expression, as in "2 3" or "2)".
    if (!value || next_ != tokens_.size()) return std::nullopt;
    return value;
  }

 private:
  // Precedence comes from the call chain, sum to product to factor, and the loops group from left
  // to right. For "2+3*4" the right operand of the plus is a whole product, 12, which gives 14;
  // "8-3-2" is taken as (8-3)-2, which gives 3.
  std::optional<double> sum(std::size_t depth) {
    auto value = product(depth);
    while (value && (peek('+') || peek('-'))) {
      const char op = tokens_[next_++].op;
      const auto right = product(depth);
      if (!right) return std::nullopt;
      *value = op == '+' ? *value + *right : *value - *right;
    }
    return value;
  }

  std::optional<double> product(std::size_t depth) {
    auto value = factor(depth);
    while (value && (peek('*') || peek('/'))) {
      // Division by zero is not stopped here. It yields an infinity or NaN, and eval_notation
      // turns a final result that is not finite into none.
      const char op = tokens_[next_++].op;
      const auto right = factor(depth);
      if (!right) return std::nullopt;
      *value = op == '*' ? *value * *right : *value / *right;
    }
    return value;
  }

  std::optional<double> factor(std::size_t depth) {
    if (depth > limits::kMaxNotationDepth || next_ >= tokens_.size()) return std::nullopt;
    const NotationToken& token = tokens_[next_++];
    if (token.op == 0) return token.number;
    // A minus applies to the next factor alone, so "-2*3" is (-2)*3, and "2*-3" is accepted as
    // well. A leading plus is not a factor and ends in none.
    if (token.op == '-') {
      const auto inner = factor(depth + 1);
      if (!inner) return std::nullopt;
      return -*inner;
    }
    if (token.op == '(') {
      const auto inner = sum(depth + 1);
      // sum stops at the closing parenthesis without taking it, so its presence is checked here
      // and the token is then skipped.
      if (!inner || !peek(')')) return std::nullopt;
      ++next_;
      return inner;
    }
    return std::nullopt;
  }

  bool peek(char op) const { return next_ < tokens_.size() && tokens_[next_].op == op; }

  const std::vector<NotationToken>& tokens_;
  std::size_t next_ = 0;
};

std::string simple_calculation(const calculations::Simple& c, const ValueLookup& lookup) {
  std::vector<double> numbers;
  for (const std::string& field : c.fields) {
    // Here each value found under a name takes part, unlike in notation. A text that is not a
    // number enters as 0 and still raises the count: the average of "2", "4" and "" is 6 / 3 = 2.
    for (const std::string& text : lookup(field)) numbers.push_back(parse_number(text).value_or(0));
  }
  double result = 0;
  switch (c.op) {
    case CalcOp::Sum:
      for (const double n : numbers) result += n;
      break;
    case CalcOp::Product:
      result = 1;
      for (const double n : numbers) result *= n;
      break;
    case CalcOp::Average:
      for (const double n : numbers) result += n;
      result = numbers.empty() ? 0 : result / static_cast<double>(numbers.size());
      break;
    case CalcOp::Minimum:
      result = std::numeric_limits<double>::infinity();
      for (const double n : numbers) result = std::min(result, n);
      break;
    case CalcOp::Maximum:
      result = -std::numeric_limits<double>::infinity();
      for (const double n : numbers) result = std::max(result, n);
      break;
  }
  // The minimum or maximum of no numbers is still an infinity at this point and becomes 0, as does
  // a sum or product that overflows. A product of no numbers is 1.
  return number_text(std::isfinite(result) ? result : 0);
}

}  // namespace

Commit commit_value(const Format& format, std::string_view field_name, std::string_view text) {
  const std::string_view trimmed = base::utf8::trim(text);
  // Blank input clears a field whatever its format, before a number, date or mask check could
  // refuse it. Fields without a format are left out of this, so that their white space is kept.
  if (!std::holds_alternative<formats::None>(format) && trimmed.empty()) return std::string();
  const auto numeric = [&]() -> Commit {
    const auto number = parse_number(text);
    if (!number) return base::err(format_message(field_name));
    // The number is kept in plain form: "1,234.50" becomes "1234.5" and "(5)" becomes "-5".
    return number_text(*number);
  };
  return std::visit(base::Overloaded{
                        [&](const formats::None&) -> Commit { return std::string(text); },
                        [&](const formats::Number&) { return numeric(); },
                        [&](const formats::Percent&) { return numeric(); },
                        [&](const formats::Date& f) { return dated(f.pattern, field_name, trimmed); },
                        [&](const formats::Time& f) { return dated(f.pattern, field_name, trimmed); },
                        [&](const formats::Special& f) { return masked(special_mask(f.kind), field_name, trimmed); },
                        [&](const formats::Mask& f) { return masked(f.mask, field_name, trimmed); },
                    },
                    format);
}

std::optional<std::string> validate_range(const std::optional<Range>& range, std::string_view text) {
  if (!range || base::utf8::trim(text).empty()) return std::nullopt;
  const auto number = parse_number(text);
  if (!number) return std::nullopt;
  const bool low = range->min && *number < *range->min;
  const bool high = range->max && *number > *range->max;
  if (!low && !high) return std::nullopt;
  if (range->min && range->max) {
    return "Invalid value: must be greater than or equal to " + number_text(*range->min) +
           " and less than or equal to " + number_text(*range->max) + ".";
  }
  if (range->min) return "Invalid value: must be greater than or equal to " + number_text(*range->min) + ".";
  // The test failed and there is no minimum, so the maximum must be set and can be read here.
  return "Invalid value: must be less than or equal to " + number_text(*range->max) + ".";
}

std::optional<std::string> calculate(const Calculation& calculation, const ValueLookup& lookup) {
  using Text = std::optional<std::string>;
  return std::visit(base::Overloaded{
                        [](const calculations::None&) -> Text { return std::nullopt; },
                        [&](const calculations::Simple& c) -> Text { return simple_calculation(c, lookup); },
                        [&](const calculations::Notation& c) -> Text {
                          const auto value = eval_notation(c.expression, lookup);
                          if (!value) return std::nullopt;
                          return number_text(*value);
                        },
                    },
                    calculation);
}

std::optional<double> eval_notation(std::string_view expression, const ValueLookup& lookup) {
  const auto tokens = notation_tokens(expression, lookup);
  if (!tokens) return std::nullopt;
  const auto value = NotationParser(*tokens).whole();
  // Overflow and division by zero show up here as a value that is not finite. The result is then
  // none, where simple_calculation gives 0.
  if (!value || !std::isfinite(*value)) return std::nullopt;
  return value;
}

}  // namespace vl::forms::af
