/*
 * Converts between typed text, numbers and the text a format displays. parse_number accepts many
 * ways of writing a number, and format_number and number_text go the other way, the first with a
 * separator style and the second in plain form. Masks are handled by apply_mask, which both checks
 * and lays out a text. format_value ties these together by format type and returns its input
 * unchanged when that input does not fit the format.
 */
#include "forms/af/number_format.hpp"

#include <charconv>
#include <cmath>

#include "af/unicode.hpp"
#include "base/overloaded.hpp"
#include "base/utf8.hpp"
#include "forms/af/date_format.hpp"
#include "forms/af/script_args.hpp"

namespace vl::forms::af {

namespace {

bool is_dropped_sign(char32_t c) {
  return c == U'$' || c == U'%' || c == U'\'' || c == U'\u00A3' || c == U'\u00A5' || c == U'\u20AC' ||
         base::utf8::is_white_space(c);
}

void replace_all(std::string& text, char from, std::string_view to) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    if (c == from) {
      out += to;
    } else {
      out += c;
    }
  }
  text = std::move(out);
}

struct Separators {
  std::string_view thousands;
  std::string_view decimal;
};

// Styles above 4 are treated like 0, with a comma for thousands and a point for decimals.
Separators separators(std::uint8_t style) {
  switch (style) {
    case 1: return {"", "."};
    case 2: return {".", ","};
    case 3: return {"", ","};
    case 4: return {"'", "."};
    default: return {",", "."};
  }
}

}  // namespace

std::optional<double> parse_number(std::string_view typed) {
  std::string text;
  const std::string_view trimmed = base::utf8::trim(typed);
  for (std::size_t at = 0; at < trimmed.size();) {
    const std::size_t start = at;
    const char32_t c = base::utf8::next_char(trimmed, at);
    // The signs are dropped wherever they stand, not just at the ends, so "1 234 $" reads as 1234.
    if (!is_dropped_sign(c)) text.append(trimmed.substr(start, at - start));
  }
  if (text.empty()) return std::nullopt;
  // Parentheses mean a negative number when both are there, and this must be noted before they are
  // erased. "(12)" gives -12, while "(12" gives 12.
  const bool negative = text.front() == '(' && text.back() == ')';
  const std::size_t first = text.find_first_not_of('(');
  if (first == std::string::npos) return std::nullopt;
  text.erase(0, first);
  text.erase(text.find_last_not_of(')') + 1);
  const std::size_t comma = text.rfind(',');
  const std::size_t point = text.rfind('.');
  if (comma != std::string::npos) {
    // When both marks occur, the later one is the decimal mark: "1.234,56" reads as 1234.56 and
    // "1,234.56" as the same number.
    if (point != std::string::npos && point < comma) {
      replace_all(text, '.', "");
      replace_all(text, ',', ".");
    } else if (point != std::string::npos) {
      replace_all(text, ',', "");
    } else if (text.size() - comma - 1 == 3) {
      replace_all(text, ',', "");
    } else {
      replace_all(text, ',', ".");
    }
  }
  const std::optional<double> value = read_float(text);
  // read_float can return an infinity, for example for "1e400", and callers rely on a finite
  // number.
  if (!value || !std::isfinite(*value)) return std::nullopt;
  return negative ? -*value : *value;
}

std::string format_number(double value, std::uint8_t decimals, std::uint8_t separator) {
  // The sign is dropped here and format_value adds it back, outside the currency. For 1234.567
  // with 2 decimals, 123456.7 rounds to 123457 and gives "1,234.57" in style 0 or "1.234,57" in
  // style 2.
  const double magnitude = std::fabs(value);
  const double scale = std::pow(10.0, decimals);
  const double scaled = magnitude * scale;
  // Scaling a huge magnitude overflows; such a number has no digits to
  // round after the point.
  const double rounded = std::isfinite(scaled) ? std::round(scaled) / scale : magnitude;
  // 309 integer digits, the point and 255 decimals at most.
  char buffer[600];
  const auto [end, ec] =
      std::to_chars(buffer, buffer + sizeof buffer, rounded, std::chars_format::fixed, static_cast<int>(decimals));
  const std::string text = ec == std::errc{} ? std::string(buffer, end) : std::string("0");
  const std::size_t point = text.find('.');
  const Separators style = separators(separator);
  std::string out = group_digits(std::string_view(text).substr(0, point), style.thousands);
  if (point != std::string::npos) {
    out += style.decimal;
    out += std::string_view(text).substr(point + 1);
  }
  return out;
}

std::string group_digits(std::string_view digits, std::string_view separator) {
  std::string out;
  out.reserve(digits.size() + digits.size() / 3 * separator.size());
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // A separator goes in where the digits left are a multiple of three: in "1234567" before the
    // 2, with six left, and before the 5, with three left. The test on i keeps one from leading
    // the text.
    if (i > 0 && (digits.size() - i) % 3 == 0) out += separator;
    out += digits[i];
  }
  return out;
}

std::string number_text(double value) {
  // Below 1e15 a whole double is exact and fits a long long, so the cast loses nothing; it also
  // turns negative zero into "0".
  if (std::isfinite(value) && std::trunc(value) == value && std::fabs(value) < 1e15) {
    return std::to_string(static_cast<long long>(value));
  }
  return shortest_text(value);
}

const char* special_mask(std::uint8_t kind) {
  constexpr const char* kMasks[] = {"99999", "99999-9999", "(999) 999-9999", "999-99-9999"};
  return kMasks[std::min<std::uint8_t>(kind, 3)];
}

// Letters and digits of the text fill the placeholders 9, A, O and X in order, and other mask
// characters are copied. Punctuation in the text is ignored, so "12345 6789" under "99999-9999"
// gives "12345-6789". O and X accept a letter or a digit alike.
std::optional<std::string> apply_mask(std::string_view mask, std::string_view text) {
  std::u32string usable;
  for (const char32_t c : base::utf8::decode(text)) {
    if (is_alphanumeric(c)) usable += c;
  }
  std::string out;
  std::size_t next = 0;
  for (std::size_t at = 0; at < mask.size();) {
    const std::size_t start = at;
    const char32_t m = base::utf8::next_char(mask, at);
    if (m != U'9' && m != U'A' && m != U'O' && m != U'X') {
      out.append(mask.substr(start, at - start));
      continue;
    }
    // Too few characters for the mask gives none; the check after the loop does the same for too
    // many.
    if (next >= usable.size()) return std::nullopt;
    const char32_t c = usable[next++];
    if (m == U'9' && !(c >= U'0' && c <= U'9')) return std::nullopt;
    if (m == U'A' && !is_alphabetic(c)) return std::nullopt;
    base::utf8::append(out, c);
  }
  if (next != usable.size()) return std::nullopt;
  return out;
}

std::string format_value(const Format& format, std::string_view value) {
  if (value.empty()) return {};
  const std::string unchanged(value);
  return std::visit(
      base::Overloaded{
          [&](const formats::None&) { return unchanged; },
          [&](const formats::Number& f) {
            const auto number = parse_number(value);
            if (!number) return unchanged;
            std::string text = format_number(*number, f.decimals, f.separator);
            if (!f.currency.empty()) text = f.currency_before ? f.currency + text : text + f.currency;
            // The currency is already attached, so the sign or the parentheses enclose it: -5 with
            // "$" in front gives "-$5.00", or "($5.00)" for negative styles 2 and 3.
            if (*number < 0) text = f.negative == 2 || f.negative == 3 ? "(" + text + ")" : "-" + text;
            return text;
          },
          [&](const formats::Percent& f) {
            const auto number = parse_number(value);
            if (!number) return unchanged;
            // The value is a fraction, so 0.25 with no decimals gives "25%".
            return (*number < 0 ? "-" : "") + format_number(*number * 100, f.decimals, f.separator) + "%";
          },
          [&](const formats::Date& f) {
            const auto date = parse_date(value, f.pattern);
            return date ? format_date(*date, f.pattern) : unchanged;
          },
          [&](const formats::Time& f) {
            const auto time = parse_date(value, f.pattern);
            return time ? format_date(*time, f.pattern) : unchanged;
          },
          [&](const formats::Special& f) { return apply_mask(special_mask(f.kind), value).value_or(unchanged); },
          [&](const formats::Mask& f) { return apply_mask(f.mask, value).value_or(unchanged); },
      },
      format);
}

}  // namespace vl::forms::af
