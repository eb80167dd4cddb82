/*
 * Converts between FormCalc numbers and text. The strict reader accepts a text only if all of it
 * is a decimal number. The lenient conversion trims, finds the longest numeric start and gives
 * just that part to the strict reader, while the yes-or-no test gives it the whole trimmed text.
 */
#include "js/formcalc/value.hpp"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "base/utf8.hpp"
#include "formcalc/decimal.hpp"

namespace vl::js::formcalc {

namespace detail {

std::optional<double> read_decimal(std::string_view text) {
  std::size_t at = 0;
  bool negative = false;
  // The sign is taken off here because from_chars does not accept a leading plus, and it is
  // applied again at the end.
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) negative = text[at++] == '-';
  const std::size_t body = at;
  std::size_t digits = 0;
  while (at < text.size() && text[at] >= '0' && text[at] <= '9') ++at, ++digits;
  if (at < text.size() && text[at] == '.') {
    ++at;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9') ++at, ++digits;
  }
  // One digit on either side of the point is enough: "5." and ".5" pass, "." does not.
  if (digits == 0) return std::nullopt;
  if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
    ++at;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
    std::size_t exponent_digits = 0;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9') ++at, ++exponent_digits;
    if (exponent_digits == 0) return std::nullopt;
  }
  if (at != text.size()) return std::nullopt;
  double value = 0;
  const auto read = std::from_chars(text.data() + body, text.data() + text.size(), value);
  if (read.ec == std::errc::result_out_of_range) {
    // from_chars reports both ends of the range alike; strtod tells them apart.
    const std::string copy(text.substr(body));
    // "1e999" becomes infinity here and "1e-999" becomes 0.
    value = std::strtod(copy.c_str(), nullptr);
  } else if (read.ec != std::errc{} || read.ptr != text.data() + text.size()) {
    return std::nullopt;
  }
  return negative ? -value : value;
}

}  // namespace detail

std::string number_to_text(double x) {
  if (std::isnan(x)) return "NaN";
  if (std::isinf(x)) return x > 0 ? "Infinity" : "-Infinity";
  char buffer[400];
  if (x == std::trunc(x) && std::fabs(x) < 1e15) {
    // Negative zero equals 0 and is replaced, so no "-0" is printed.
    std::snprintf(buffer, sizeof buffer, "%.0f", x == 0 ? 0.0 : x);
    return buffer;
  }
  // printf rounds the exact binary value, halfway cases to even.
  std::snprintf(buffer, sizeof buffer, "%.12f", x);
  std::string text = buffer;
  while (!text.empty() && text.back() == '0') text.pop_back();
  // Zeros are stripped only back to the point, so 2.5 prints as "2.5" and large whole numbers keep
  // their own zeros.
  if (!text.empty() && text.back() == '.') text.pop_back();
  // A tiny negative such as -1e-13 rounds to "-0.000000000000" and is reduced to "-0" above.
  if (text.empty() || text == "-0") return "0";
  return text;
}

std::optional<double> text_to_number(std::string_view text) {
  const std::string_view t = base::utf8::trim(text);
  if (t.empty()) return std::nullopt;
  std::size_t at = 0;
  if (t[0] == '+' || t[0] == '-') at = 1;
  bool digit = false, point = false, exponent = false;
  std::size_t end = 0;
  while (at < t.size()) {
    const char c = t[at];
    if (c >= '0' && c <= '9') {
      digit = true;
      // The end moves only on digits, so an unfinished tail is left out: "12abc" gives 12 and
      // "3e+" gives 3.
      end = at + 1;
    } else if (c == '.' && !point && !exponent) {
      point = true;
    } else if ((c == 'e' || c == 'E') && digit && !exponent) {
      exponent = true;
      if (at + 1 < t.size() && (t[at + 1] == '+' || t[at + 1] == '-')) ++at;
    } else {
      break;
    }
    ++at;
  }
  if (!digit) return std::nullopt;
  const auto value = detail::read_decimal(t.substr(0, end));
  // A number too large for a double counts as no number.
  if (!value || std::isinf(*value)) return std::nullopt;
  return value;
}

bool is_number_text(std::string_view text) {
  const auto value = detail::read_decimal(base::utf8::trim(text));
  return value && std::isfinite(*value);
}

}  // namespace vl::js::formcalc
