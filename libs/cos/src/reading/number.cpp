/*
 * Matches the grammar by hand first, then gives std::from_chars only the text that passed.
 * real_prefix_length does the matching: parse_real_exact requires its result to cover the whole
 * text, parse_real_prefix accepts a tail after it. Both end in convert, which asks magnitude for
 * help when the value does not fit a double.
 */
#include "reading/number.hpp"

#include <charconv>
#include <cstdint>
#include <limits>

#include "base/ascii.hpp"

namespace vl::cos::detail {

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

bool starts_with_word(std::string_view text, std::size_t at, std::string_view word) {
  return text.size() - at >= word.size() && base::equals_ignoring_ascii_case(text.substr(at, word.size()), word);
}

// Decimal order of magnitude of a validated number text that from_chars
// found out of range: positive means overflow, otherwise underflow.
std::int64_t magnitude(std::string_view t) {
  // "123.4e400" gives order 3 plus exponent 400, so 403 and overflow; "0.001e-400" gives -2 - 400
  // = -402, underflow.
  std::size_t i = 0;
  std::int64_t order = 0;  // digits before the point, from the first non-zero digit
  bool seen_nonzero = false;
  bool after_point = false;
  for (; i < t.size() && t[i] != 'e' && t[i] != 'E'; ++i) {
    if (t[i] == '.') {
      after_point = true;
    } else if (is_digit(t[i])) {
      if (t[i] != '0') seen_nonzero = true;
      if (!after_point && seen_nonzero) ++order;
      if (after_point && !seen_nonzero) --order;
    }
  }
  std::int64_t exponent = 0;
  if (i < t.size()) {
    ++i;
    bool negative = false;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) negative = t[i++] == '-';
    for (; i < t.size(); ++i) {
      // The guard keeps the exponent below 10^9, so a very long run of digits cannot overflow it;
      // convert needs only the sign of the sum.
      if (exponent < 100000000) exponent = exponent * 10 + (t[i] - '0');
    }
    if (negative) exponent = -exponent;
  }
  return order + exponent;
}

std::optional<double> convert(std::string_view t) {
  if (!t.empty() && t.front() == '+') t.remove_prefix(1);  // from_chars takes no '+'
  double value = 0.0;
  const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), value);
  // from_chars leaves value untouched here, so the result is chosen by hand: "-1e400" becomes
  // minus infinity, "-1e-400" becomes -0.0.
  if (ec == std::errc::result_out_of_range) {
    const bool negative = !t.empty() && t.front() == '-';
    const double mag = magnitude(t) > 0 ? std::numeric_limits<double>::infinity() : 0.0;
    return negative ? -mag : mag;
  }
  if (ec != std::errc() || end != t.data() + t.size()) return std::nullopt;
  return value;
}

}  // namespace

std::size_t real_prefix_length(std::string_view t) {
  const std::size_t n = t.size();
  std::size_t i = 0;
  if (i < n && (t[i] == '+' || t[i] == '-')) ++i;
  // The longer word goes first, since "inf" would also match the start of "infinity".
  if (starts_with_word(t, i, "infinity")) return i + 8;
  if (starts_with_word(t, i, "inf") || starts_with_word(t, i, "nan")) return i + 3;
  // End of the last complete number seen: "1.5e+" stops at 3 because the exponent has no digit,
  // "1.5e+7" reaches 6.
  std::size_t best = 0;
  std::size_t digits = 0;
  for (; i < n && is_digit(t[i]); ++i, ++digits) best = i + 1;
  if (i < n && t[i] == '.') {
    ++i;
    if (digits > 0) best = i;
    for (; i < n && is_digit(t[i]); ++i, ++digits) best = i + 1;
  }
  if (digits == 0) return 0;
  if (i < n && (t[i] == 'e' || t[i] == 'E')) {
    std::size_t j = i + 1;
    if (j < n && (t[j] == '+' || t[j] == '-')) ++j;
    for (; j < n && is_digit(t[j]); ++j) best = j + 1;
  }
  return best;
}

std::optional<double> parse_real_exact(std::string_view text) {
  if (text.empty() || real_prefix_length(text) != text.size()) return std::nullopt;
  return convert(text);
}

std::optional<double> parse_real_prefix(std::string_view text) {
  const std::size_t len = real_prefix_length(text);
  if (len == 0) return std::nullopt;
  return convert(text.substr(0, len));
}

}  // namespace vl::cos::detail
