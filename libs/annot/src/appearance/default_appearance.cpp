// Reading the text colour and size out of a default appearance string.
#include "annot/appearance.hpp"

#include <unicode/uchar.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "annot/limits.hpp"
#include "base/utf8.hpp"
#include "cos/names.hpp"
#include "cos/object.hpp"

namespace vl::annot::appearance {

namespace names = cos::names;

namespace {

// The pieces of text between runs of Unicode white space.
std::vector<std::string_view> tokens_of(std::string_view text) {
  // The tokens are views into text, so the caller must keep that string alive and unchanged while
  // using them.
  std::vector<std::string_view> tokens;
  std::size_t start = 0;
  for (std::size_t at = 0; at < text.size();) {
    const base::utf8::Char c = base::utf8::read(text, at);
    if (u_isUWhiteSpace(static_cast<UChar32>(c.value))) {
      // False when white space follows white space or opens the text, so no empty token is stored
      // and operand positions stay exact.
      if (at > start) tokens.push_back(text.substr(start, at - start));
      start = at + c.length;
    }
    at += c.length;
  }
  // The loop stores a token only on meeting white space; one that runs to the end of the text is
  // added here.
  if (text.size() > start) tokens.push_back(text.substr(start));
  return tokens;
}

// Whether an out-of-range decimal overflowed (rather than underflowed): the
// position of its first significant digit plus its exponent is positive.
bool overflows(std::string_view digits) {
  const std::size_t exponent_at = digits.find_first_of("eE");
  const std::string_view mantissa = digits.substr(0, exponent_at);
  // Without a point, the mantissa's end serves as its place, as in an integer.
  const std::size_t point = std::min(mantissa.find('.'), mantissa.size());
  const std::size_t first = mantissa.find_first_of("123456789");
  // A mantissa of zeros is zero whatever its exponent.
  if (first == std::string_view::npos) return false;
  // The decimal magnitude of the first significant digit, saturated far
  // beyond any double.
  std::int64_t magnitude =
      first < point ? static_cast<std::int64_t>(point - first) : -static_cast<std::int64_t>(first - point - 1);
  if (exponent_at != std::string_view::npos) {
    std::int64_t exponent = 0;
    std::string_view e = digits.substr(exponent_at + 1);
    const bool negative = !e.empty() && e.front() == '-';
    if (!e.empty() && (e.front() == '-' || e.front() == '+')) e.remove_prefix(1);
    // The cap keeps a long run of exponent digits from overflowing the integer.
    for (const char ch : e) exponent = std::min<std::int64_t>(exponent * 10 + (ch - '0'), 1'000'000);
    magnitude += negative ? -exponent : exponent;
  }
  // For "1e400" the point counts as position 1 and the first digit is at 0, so 1 + 400 = 401 and
  // it overflowed; "0.001e-400" gives -2 - 400 = -402, an underflow.
  return magnitude > 0;
}

// The ordinary floating-point syntax (sign, digits, point, exponent) and the
// written infinities; a value that is not a number does not parse.
std::optional<double> parse_number(std::string_view token) {
  // from_chars rejects a leading plus, so it is dropped, but not before another sign: "+5" parses
  // and "+-5" still fails.
  if (token.size() >= 2 && token.front() == '+' && token[1] != '-' && token[1] != '+') token.remove_prefix(1);
  double value = 0;
  const std::from_chars_result res = std::from_chars(token.data(), token.data() + token.size(), value);
  // The whole token must be consumed, so "12pt" is not read as 12.
  if (res.ptr != token.data() + token.size()) return std::nullopt;
  // from_chars leaves value untouched when the result is out of range, so infinity or zero is
  // chosen here, with the sign restored.
  if (res.ec == std::errc::result_out_of_range) {
    const bool negative = token.front() == '-';
    const std::string_view digits = negative ? token.substr(1) : token;
    const double magnitude = overflows(digits) ? std::numeric_limits<double>::infinity() : 0.0;
    value = negative ? -magnitude : magnitude;
  } else if (res.ec != std::errc()) {
    return std::nullopt;
  }
  if (std::isnan(value)) return std::nullopt;
  return value;
}

}  // namespace

// Scans for operators and looks back at their operands; a later valid operator replaces an earlier
// one. In "/Helv 12 Tf 0 0 1 rg", Tf at index 2 takes 12 from index 1, and rg at index 6 takes
// blue from indexes 3 to 5.
DefaultAppearance parse_default_appearance(const cos::Dictionary& annotation) {
  const cos::Object* da = annotation.get(names::kDA);
  const cos::PdfString* string = da != nullptr ? da->as_string() : nullptr;
  const std::string text = string != nullptr ? base::utf8::lossy(string->bytes) : std::string();
  const std::vector<std::string_view> tokens = tokens_of(text);
  DefaultAppearance result;
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    const std::string_view op = tokens[i];
    if (op == "rg" && i >= 3) {
      const std::optional<double> r = parse_number(tokens[i - 3]);
      const std::optional<double> g = parse_number(tokens[i - 2]);
      const std::optional<double> b = parse_number(tokens[i - 1]);
      // One bad operand leaves the colour found so far in place.
      if (r && g && b) result.color = {*r, *g, *b};
    } else if (op == "g" && i >= 1) {
      if (const std::optional<double> v = parse_number(tokens[i - 1])) result.color = {*v, *v, *v};
    } else if (op == "Tf" && i >= 1) {
      const std::optional<double> size = parse_number(tokens[i - 1]);
      // Zero and negative sizes are passed over, keeping the previous or default size.
      if (size && *size > 0) result.size = *size;
    }
  }
  // Clamping waits until the end and also settles infinite components; parse_number has already
  // refused NaN, which clamp would let through.
  result.color = {std::clamp(result.color.red, 0.0, 1.0), std::clamp(result.color.green, 0.0, 1.0),
                  std::clamp(result.color.blue, 0.0, 1.0)};
  result.size = std::min(result.size, kMaxFontSize);
  return result;
}

}  // namespace vl::annot::appearance
