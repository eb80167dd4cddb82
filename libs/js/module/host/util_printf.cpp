/*
 * Builds the text of util.printf. One pass over the format copies plain bytes and, at a
 * conversion, parses a Spec, turns the next argument into text and pads it before adding it to the
 * output. Numbers become unsigned decimal digits, then get separators, and the sign goes in front
 * last. A step that fails ends the call at once, without a partial result.
 */
#include "host/util_printf.hpp"

#include <js/Conversions.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <vector>

#include "base/utf8.hpp"
#include "host/globals.hpp"
#include "js/limits.hpp"
#include "spidermonkey/context.hpp"
#include "spidermonkey/values.hpp"

namespace vl::js::detail {

std::string fixed_decimal(double value, unsigned precision) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return "inf";
  // glibc prints the exact binary value rounded half to even at any
  // precision; 309 integer digits plus the point and 4096 digits fit.
  std::vector<char> text(320 + precision);
  // The sign is dropped here and put back by format_value, so that group_digits sees digits only:
  // -2.5 at precision 0 gives "2".
  std::snprintf(text.data(), text.size(), "%.*f", static_cast<int>(precision), std::fabs(value));
  return text.data();
}

std::string group_digits(const std::string& digits, int style) {
  const auto point = digits.find('.');
  const std::string whole = digits.substr(0, point);
  const char* group = style == 0 ? "," : style == 2 ? "." : "";
  const char* decimal = style == 2 || style == 3 ? "," : ".";
  std::string out;
  for (std::size_t i = 0; i < whole.size(); ++i) {
    // A separator goes in wherever a multiple of three digits is left: "1234567" gets them before
    // i = 1 and i = 4. "NaN" and "inf" have three characters and so pass through unchanged.
    if (i > 0 && (whole.size() - i) % 3 == 0) out += group;
    out += whole[i];
  }
  if (point != std::string::npos) out += decimal + digits.substr(point + 1);
  return out;
}

namespace {

bool output_too_long(JSContext* cx) {
  return type_error(cx, "util.printf output exceeds " + std::to_string(kMaxPrintfOutputBytes) + " bytes");
}

bool append(JSContext* cx, std::string& out, std::string_view text) {
  if (out.size() + text.size() > kMaxPrintfOutputBytes) return output_too_long(cx);
  out += text;
  return true;
}

std::int64_t to_int64(double number) {
  if (std::isnan(number)) return 0;
  // The literal rounds to 2^63, one past the largest int64. Clamping from there on matters because
  // casting a double outside the range is undefined.
  if (number >= 9223372036854775807.0) return std::numeric_limits<std::int64_t>::max();
  if (number <= -9223372036854775808.0) return std::numeric_limits<std::int64_t>::min();
  return static_cast<std::int64_t>(number);
}

struct Spec {
  int style = 1;
  bool space = false;
  bool plus = false;
  bool zero = false;
  std::size_t width = 0;
  // Unset differs from 0: unset gives "f" six digits and leaves "s" uncut.
  std::optional<std::size_t> precision;
  char conversion = 's';
};

std::size_t read_count(std::string_view format, std::size_t& at) {
  std::size_t count = 0;
  while (at < format.size() && format[at] >= '0' && format[at] <= '9') {
    const std::size_t digit = static_cast<std::size_t>(format[at++] - '0');
    // Saturates instead of wrapping, so an absurdly long number still fails the caller's width
    // limit rather than coming out small.
    count = count > (std::numeric_limits<std::size_t>::max() - digit) / 10 ? std::numeric_limits<std::size_t>::max()
                                                                           : count * 10 + digit;
  }
  return count;
}

// Reads the conversion (flags, width, precision, type) after a "%" at `at`.
Spec read_spec(std::string_view format, std::size_t& at) {
  Spec spec;
  // The character after the comma is consumed even when it is no digit. "%,0+08.2f" reads as style
  // 0, plus, zero, width 8, precision 2, type f.
  if (at < format.size() && format[at] == ',') {
    ++at;
    spec.style = 0;
    if (at < format.size()) {
      const char c = format[at++];
      spec.style = c >= '0' && c <= '9' ? c - '0' : 0;
    }
  }
  for (; at < format.size(); ++at) {
    const char c = format[at];
    if (c == ' ') {
      spec.space = true;
    } else if (c == '+') {
      spec.plus = true;
    } else if (c == '0') {
      spec.zero = true;
    } else if (c != '#') {
      break;
    }
  }
  spec.width = read_count(format, at);
  if (at < format.size() && format[at] == '.') {
    ++at;
    spec.precision = read_count(format, at);
  }
  // A format that ends early keeps the default "s" and still takes an argument.
  if (at < format.size()) spec.conversion = format[at++];
  return spec;
}

bool format_value(JSContext* cx, const Spec& spec, JS::HandleValue value, std::string& text) {
  if (spec.conversion == 'd' || spec.conversion == 'f') {
    double number = 0;
    if (!JS::ToNumber(cx, value, &number)) return false;
    unsigned precision = spec.conversion == 'd' ? 0 : static_cast<unsigned>(spec.precision.value_or(6));
    // Cuts towards zero before printing, which would otherwise round: 2.7 gives "2", not "3".
    if (spec.conversion == 'd') number = std::trunc(number);
    const char* sign = number < 0 ? "-" : spec.plus ? "+" : spec.space ? " " : "";
    text = sign + group_digits(fixed_decimal(number, precision), spec.style);
    return true;
  }
  if (spec.conversion == 'x') {
    double number = 0;
    if (!JS::ToNumber(cx, value, &number)) return false;
    char hex[20];
    // Negative numbers print as two's complement: -1 gives sixteen F's, which fit the buffer with
    // the closing null.
    std::snprintf(hex, sizeof hex, "%llX", static_cast<unsigned long long>(to_int64(number)));
    text = hex;
    return true;
  }
  if (!value_to_text(cx, value, text)) return false;
  // Precision counts characters and size() counts bytes. A text has at least as many bytes as
  // characters, so a precision not below the byte count cuts nothing.
  if (spec.precision && *spec.precision < text.size()) {
    std::size_t at = 0;
    for (std::size_t chars = 0; at < text.size() && chars < *spec.precision; ++chars) {
      base::utf8::next_char(text, at);
    }
    text.resize(at);
  }
  return true;
}

}  // namespace

bool util_printf(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  std::string format;
  if (!value_to_text(cx, args.get(0), format)) return false;
  Context& context = Context::of(cx);
  std::string out;
  unsigned next = 1;
  std::size_t at = 0;
  std::size_t steps = 0;
  while (at < format.size()) {
    // False here comes without an exception, which ends the run instead of raising an error the
    // script could catch.
    if (++steps % kStepsBetweenChecks == 0 && !context.keep_running()) return false;
    const char c = format[at++];
    if (c != '%') {
      if (!append(cx, out, std::string_view(&c, 1))) return false;
      continue;
    }
    if (at < format.size() && format[at] == '%') {
      ++at;
      if (!append(cx, out, "%")) return false;
      continue;
    }
    const Spec spec = read_spec(format, at);
    // Must come before format_value, which narrows the precision to unsigned and sizes a buffer by
    // it.
    if (spec.width > kMaxPrintfWidth || (spec.precision && *spec.precision > kMaxPrintfWidth)) {
      return type_error(cx, "util.printf width or precision exceeds " + std::to_string(kMaxPrintfWidth));
    }
    std::string text;
    // An argument that was not passed reads as undefined, so "%f" without a value prints "NaN".
    if (!format_value(cx, spec, args.get(next++), text)) return false;
    // Width is measured in characters, while the output limit below counts bytes.
    const std::size_t chars = [&] {
      std::size_t n = 0;
      for (std::size_t i = 0; i < text.size(); base::utf8::next_char(text, i)) ++n;
      return n;
    }();
    const std::size_t fill = spec.width > chars ? spec.width - chars : 0;
    if (out.size() + fill + text.size() > kMaxPrintfOutputBytes) return output_too_long(cx);
    const bool numeric = spec.conversion == 'd' || spec.conversion == 'f';
    if (spec.zero && numeric) {
      // Zeros go between sign and digits: -3.14159 with "%08.2f" is "-3.14", fill 3, giving
      // "-0003.14".
      std::size_t sign = !text.empty() && (text[0] == '-' || text[0] == '+' || text[0] == ' ') ? 1 : 0;
      out += text.substr(0, sign);
      out.append(fill, '0');
      out += text.substr(sign);
    } else {
      out.append(fill, ' ');
      out += text;
    }
  }
  return set_text(cx, out, args.rval());
}

}  // namespace vl::js::detail
