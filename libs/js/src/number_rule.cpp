/*
 * Decides whether a text reads as a number, in two layers. decimal_reading strips one sign,
 * accepts the special words or a text that is_decimal has passed in full, and converts it.
 * number_from_field_text trims first, turns away the forms that must stay texts, and drops
 * infinities and NaN at the end. The grammar is checked before any conversion, so a text with a
 * number only at its start is refused.
 */
#include "number_rule.hpp"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

#include "base/ascii.hpp"

namespace vl::js::detail {

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Digits, optional point and fraction (one side may be empty, not both),
// optional exponent.
bool is_decimal(std::string_view text) {
  std::size_t at = 0;
  std::size_t digits = 0;
  while (at < text.size() && is_digit(text[at])) ++at, ++digits;
  if (at < text.size() && text[at] == '.') {
    ++at;
    while (at < text.size() && is_digit(text[at])) ++at, ++digits;
  }
  // "5." and ".5" pass; "." and "e5" have no digit here and fail.
  if (digits == 0) return false;
  if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
    ++at;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
    const std::size_t start = at;
    while (at < text.size() && is_digit(text[at])) ++at;
    if (at == start) return false;
  }
  return at == text.size();
}

}  // namespace

std::optional<double> decimal_reading(std::string_view text) {
  bool negative = false;
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
    negative = text[0] == '-';
    text.remove_prefix(1);
  }
  double value = 0;
  if (base::equals_ignoring_ascii_case(text, "inf") || base::equals_ignoring_ascii_case(text, "infinity")) {
    value = HUGE_VAL;
  } else if (base::equals_ignoring_ascii_case(text, "nan")) {
    value = std::nan("");
  } else if (is_decimal(text)) {
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars leaves value at 0 when out of range; strtod gives infinity for "1e999" and zero
    // or a tiny number for "1e-999". The copy supplies the closing null byte it needs.
    if (error == std::errc::result_out_of_range) value = std::strtod(std::string(text).c_str(), nullptr);
  } else {
    return std::nullopt;
  }
  return negative ? -value : value;
}

std::optional<double> number_from_field_text(std::string_view text) {
  constexpr std::string_view kSpace = " \t\n\v\f\r";
  const auto first = text.find_first_not_of(kSpace);
  if (first == std::string_view::npos) return std::nullopt;
  text = text.substr(first, text.find_last_not_of(kSpace) - first + 1);
  if (text[0] == '+') return std::nullopt;
  // "0" and "0.5" go on; "007" and also "0e5" stay texts.
  if (text[0] == '0' && text != "0" && !text.starts_with("0.")) return std::nullopt;
  auto number = decimal_reading(text);
  if (!number || !std::isfinite(*number)) return std::nullopt;
  return number;
}

}  // namespace vl::js::detail
