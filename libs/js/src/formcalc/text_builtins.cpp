// The text built-ins: searching, cutting, padding, case, numbers as text
// and words, identifiers and URL and entity encodings.
#include <cmath>
#include <cstdio>
#include <limits>

#include "base/ascii.hpp"
#include "base/utf8.hpp"
#include "formcalc/builtin_family.hpp"
#include "formcalc/unicode.hpp"
#include "js/formcalc/limits.hpp"

namespace vl::js::formcalc::detail {

namespace {

BuiltinResult text(std::string s) { return Value::of_text(std::move(s)); }
BuiltinResult too_long() { return base::err(std::string(kStringTooLong)); }

// A count from a number: at least lower, NaN gives lower, saturating.
std::uint64_t whole(double n, double lower = 0) {
  // NaN compares false with everything, so it needs its own test. Fractions are dropped by the
  // cast below: 2.9 gives 2.
  if (std::isnan(n) || n < lower) n = lower;
  // As a double this literal rounds up to 2^64, the first value that does not fit. Casting it or
  // anything larger would be undefined, so those values saturate here.
  if (n >= 18446744073709551615.0) return std::numeric_limits<std::uint64_t>::max();
  return static_cast<std::uint64_t>(n);
}

// Writes the characters from "from" up to but not including "to" as UTF-8. An end past the text is
// cut to its length.
std::string encode_chars(const std::u32string& chars, std::size_t from, std::size_t to) {
  std::string out;
  for (std::size_t i = from; i < to && i < chars.size(); ++i) base::utf8::append(out, chars[i]);
  return out;
}

// Counts code points, not bytes: "é" is two bytes in UTF-8 but counts as one.
std::size_t char_count(std::string_view s) { return base::utf8::decode(s).size(); }

}  // namespace

BuiltinResult builtin_at(Interpreter& in, const Arguments& a, const std::string&) {
  VL_TRY(std::string s, in.argument_text(a, 0));
  VL_TRY(std::string find, in.argument_text(a, 1));
  // An empty search text would be found at offset 0 and reported as position 1, so it is answered
  // with 0, the same as not found.
  if (find.empty()) return Value::of_number(0);
  const std::size_t at = s.find(find);
  if (at == std::string::npos) return Value::of_number(0);
  // The search works on bytes, so the part before the match is counted in characters to get a
  // position from 1. For "l" in "héllo" the byte offset is 3, the part before it has 2 characters,
  // and the result is 3.
  return Value::of_number(static_cast<double>(char_count(std::string_view(s).substr(0, at)) + 1));
}

BuiltinResult builtin_concat(Interpreter& in, const Arguments& a, const std::string&) {
  std::string out;
  for (std::size_t i = 0; i < a.size(); ++i) {
    VL_TRY(std::string piece, in.argument_text(a, i));
    out += piece;
    // Checked after each piece, so the text never grows past the limit by more than one argument.
    if (out.size() > kMaxTextBytes) return too_long();
  }
  return text(std::move(out));
}

BuiltinResult builtin_left(Interpreter& in, const Arguments& a, const std::string&) {
  VL_TRY(std::string s, in.argument_text(a, 0));
  VL_TRY(double n, in.argument_number(a, 1));
  const std::u32string chars = base::utf8::decode(s);
  // The count is cut to the text's length while still 64 bits wide, before it is narrowed. A
  // negative or NaN count gives empty text, and one that is too large gives the whole text.
  return text(encode_chars(chars, 0, static_cast<std::size_t>(std::min<std::uint64_t>(whole(n), chars.size()))));
}

BuiltinResult builtin_right(Interpreter& in, const Arguments& a, const std::string&) {
  VL_TRY(std::string s, in.argument_text(a, 0));
  VL_TRY(double n, in.argument_number(a, 1));
  const std::u32string chars = base::utf8::decode(s);
  // Keeping at most the full length stops the subtraction below from wrapping. For "hello" and 2
  // the range starts at 5 - 2 = 3, which gives "lo".
  const auto keep = static_cast<std::size_t>(std::min<std::uint64_t>(whole(n), chars.size()));
  return text(encode_chars(chars, chars.size() - keep, chars.size()));
}

BuiltinResult builtin_len(Interpreter& in, const Arguments& a, const std::string&) {
  VL_TRY(std::string s, in.argument_text(a, 0));
  return Value::of_number(static_cast<double>(char_count(s)));
}

BuiltinResult builtin_lower(Interpreter& in, const Arguments& a, const std::string&) {
  VL_TRY(std::string s, in.argument_text(a, 0));
  return text(lower_text(s));
}

BuiltinResult builtin_upper(Interpreter& in, const Arguments& a, const std::string&) {
  VL_TRY(std::string s, in.argument_text(a, 0));
  return text(upper_text(s));
}

BuiltinResult builtin_ltrim(Interpreter& in, const Arguments& a, const std::string&) {
  VL_TRY(std::string s, in.argument_text(a, 0));
  const std::string_view trimmed = base::utf8::trim(s);
  // Text of nothing but white space ends here, because the data pointer of an empty view need not
  // point into s and the subtraction below relies on that.
  if (trimmed.empty()) return text("");
  // Both ends were trimmed in the view, but only its start is used, so white space at the end
  // stays.
  return text(s.substr(static_cast<std::size_t>(trimmed.data() - s.data())));
}

BuiltinResult builtin_rtrim(Interpreter& in, const Arguments& a, const std::string&) {
  VL_TRY(std::string s, in.argument_text(a, 0));
  const std::string_view trimmed = base::utf8::trim(s);
  if (trimmed.empty()) return text("");
  // The end of the view, measured from the start of s, is the length to keep: " ab " gives 3, so
  // the leading space survives.
  return text(s.substr(0, static_cast<std::size_t>(trimmed.data() + trimmed.size() - s.data())));
}

BuiltinResult builtin_space(Interpreter& in, const Arguments& a, const std::string&) {
  VL_TRY(double n, in.argument_number(a, 0));
  // A count above the text limit is cut to it, where concatenation reports an error instead.
  return text(std::string(static_cast<std::size_t>(std::min<std::uint64_t>(whole(n), kMaxTextBytes)), ' '));
}

BuiltinResult builtin_str(Interpreter& in, const Arguments& a, const std::string&) {
  VL_TRY(double x, in.argument_number(a, 0));
  std::uint64_t width = 10, precision = 0;
  if (a.size() > 1) {
    VL_TRY(double w, in.argument_number(a, 1));
    // The caps on width and precision bound the padding and the digits written below, whatever the
    // script asks for.
    width = std::min<std::uint64_t>(whole(w), 1000);
  }
  if (a.size() > 2) {
    VL_TRY(double p, in.argument_number(a, 2));
    precision = std::min<std::uint64_t>(whole(p), 20);
  }
  std::string written;
  if (std::isnan(x)) {
    written = "NaN";
  } else if (std::isinf(x)) {
    written = x > 0 ? "inf" : "-inf";
  } else {
    // The largest double has 309 digits before the point. With a sign, the point, 20 decimals and
    // the terminator that is 332 characters, so nothing is cut off.
    char buffer[400];
    std::snprintf(buffer, sizeof buffer, "%.*f", static_cast<int>(precision), x);
    written = buffer;
  }
  // A number that does not fit is shown as a row of asterisks, not shortened. Otherwise it is
  // padded on the left: 2.456 with width 6 and precision 2 becomes "2.46" after two spaces. Width
  // 0 gives empty text.
  if (written.size() > width) return text(std::string(width, '*'));
  return text(std::string(width - written.size(), ' ') + written);
}

BuiltinResult builtin_substr(Interpreter& in, const Arguments& a, const std::string&) {
  VL_TRY(std::string s, in.argument_text(a, 0));
  VL_TRY(double start, in.argument_number(a, 1));
  VL_TRY(double count, in.argument_number(a, 2));
  const std::u32string chars = base::utf8::decode(s);
  // The lower bound of 1 keeps the step to a zero-based index from wrapping, so a start of 0 or
  // less acts as 1. A start past the end is cut to the length and yields empty text.
  const std::uint64_t from = std::min<std::uint64_t>(whole(start, 1) - 1, chars.size());
  // Limited to what remains after "from", so the sum below cannot overflow. For "abcdef", 3 and 2,
  // from is 2 and take is 2, which gives "cd".
  const std::uint64_t take = std::min<std::uint64_t>(whole(count), chars.size() - from);
  return text(encode_chars(chars, from, from + take));
}

BuiltinResult builtin_stuff(Interpreter& in, const Arguments& a, const std::string&) {
  VL_TRY(std::string s, in.argument_text(a, 0));
  VL_TRY(double start, in.argument_number(a, 1));
  VL_TRY(double count, in.argument_number(a, 2));
  std::string insert;
  if (a.size() > 3) {
    VL_TRY(insert, in.argument_text(a, 3));
  }
  const std::u32string chars = base::utf8::decode(s);
  const std::uint64_t first = std::min<std::uint64_t>(whole(start, 1) - 1, chars.size());
  const std::uint64_t cut = whole(count);
  // Compared by subtraction because the count may be saturated, and adding it to first would then
  // wrap. For "abcdef", 3, 2 and "XY", first is 2 and last is 4, giving "abXYef". A count of 0
  // only inserts.
  const std::uint64_t last = cut > chars.size() - first ? chars.size() : first + cut;
  std::string out = encode_chars(chars, 0, first) + insert + encode_chars(chars, last, chars.size());
  if (out.size() > kMaxTextBytes) return too_long();
  return text(std::move(out));
}

BuiltinResult builtin_replace(Interpreter& in, const Arguments& a, const std::string&) {
  VL_TRY(std::string s, in.argument_text(a, 0));
  VL_TRY(std::string find, in.argument_text(a, 1));
  std::string replacement;
  if (a.size() > 2) {
    VL_TRY(replacement, in.argument_text(a, 2));
  }
  // An empty search text matches without moving forward, so the loops below would never end.
  if (find.empty()) return text(std::move(s));
  std::uint64_t occurrences = 0;
  // Steps over each match just as the building loop does, so overlaps count once: "aa" occurs once
  // in "aaa".
  for (std::size_t at = s.find(find); at != std::string::npos; at = s.find(find, at + find.size())) ++occurrences;
  // Tested before anything is built: the product could be huge.
  const long double grown = static_cast<long double>(s.size()) +
                            static_cast<long double>(occurrences) * static_cast<long double>(replacement.size());
  // The estimate does not subtract the matches that are removed, so it is an upper bound.
  // Replacing "X" by "yz" in "aXbX" is estimated at 4 + 2 * 2 = 8 bytes, while the result has 6.
  if (grown > static_cast<long double>(kMaxTextBytes)) return too_long();
  std::string out;
  std::size_t from = 0;
  for (std::size_t at = s.find(find); at != std::string::npos; at = s.find(find, from)) {
    out.append(s, from, at - from);
    out += replacement;
    // The search goes on in the source text after the match, so inserted text is never searched
    // again.
    from = at + find.size();
  }
  out.append(s, from, std::string::npos);
  return text(std::move(out));
}

namespace {

constexpr const char* kOnes[] = {"Zero",     "One",     "Two",     "Three",     "Four",     "Five",    "Six",
                                 "Seven",    "Eight",   "Nine",    "Ten",       "Eleven",   "Twelve",  "Thirteen",
                                 "Fourteen", "Fifteen", "Sixteen", "Seventeen", "Eighteen", "Nineteen"};
// The first two entries only fill places: numbers up to 19 are taken from the other table, so the
// index here starts at 2.
constexpr const char* kTens[] = {"", "", "Twenty", "Thirty", "Forty", "Fifty", "Sixty", "Seventy", "Eighty", "Ninety"};

}  // namespace

}  // namespace vl::js::formcalc::detail

namespace vl::js::formcalc {

// Expects a value below 1000, since the hundreds digit is used as a table index. 342 gives "Three
// Hundred Forty-Two".
std::string words_below_thousand(std::uint64_t w) {
  std::vector<std::string> parts;
  if (w > 99) parts.push_back(std::string(detail::kOnes[w / 100]) + " Hundred");
  const std::uint64_t r = w % 100;
  if (r > 19) {
    parts.push_back(r % 10 == 0 ? detail::kTens[r / 10]
                                : std::string(detail::kTens[r / 10]) + "-" + detail::kOnes[r % 10]);
  } else if (r >= 1 || w == 0) {
    parts.push_back(detail::kOnes[r]);
  }
  std::string out;
  for (const auto& p : parts) out += (out.empty() ? "" : " ") + p;
  return out;
}

std::string number_to_words(double number, bool with_dollars) {
  // Values outside 0 to 1e12 give empty text. The upper bound also keeps the total in cents within
  // 64 bits.
  if (!std::isfinite(number) || number < 0 || number > 1e12) return "";
  // Rounding to cents comes before the split so that a carry reaches the dollars: 1.999 becomes
  // 200 cents, or two dollars and 00 cents. Without dollars the fraction is simply dropped.
  const auto cents_total = static_cast<std::uint64_t>(std::round(number * 100));
  const std::uint64_t dollars = with_dollars ? cents_total / 100 : static_cast<std::uint64_t>(number);
  std::uint64_t whole = dollars;
  std::vector<std::string> parts;
  static constexpr std::pair<std::uint64_t, const char*> kGroups[] = {
      {1'000'000'000, "Billion"}, {1'000'000, "Million"}, {1'000, "Thousand"}};
  for (const auto& [size, word] : kGroups) {
    if (whole < size) continue;
    // Above a thousand billions the group count itself passes 999.
    const std::uint64_t groups = whole / size;
    // At the top of the range, 1e12 holds 1000 billions, so the inner call gives "One Thousand"
    // and the result is "One Thousand Billion". It passes false to keep the currency words out of
    // the middle.
    parts.push_back(
        (groups >= 1000 ? number_to_words(static_cast<double>(groups), false) : words_below_thousand(groups)) + " " +
        word);
    whole %= size;
  }
  // The rest is skipped when it is 0 and a group was written, so 2000 is "Two Thousand" and 0 is
  // still "Zero".
  if (whole != 0 || parts.empty()) parts.push_back(words_below_thousand(whole));
  std::string out;
  for (const auto& p : parts) out += (out.empty() ? "" : " ") + p;
  if (with_dollars) {
    const std::uint64_t cents = cents_total % 100;
    char two[8];
    std::snprintf(two, sizeof two, "%02u", static_cast<unsigned>(cents));
    // Singular and plural are chosen separately for the two amounts: 1.01 ends in " Dollar And 01
    // Cent".
    out += std::string(dollars == 1 ? " Dollar" : " Dollars") + " And " + two + (cents == 1 ? " Cent" : " Cents");
  }
  return out;
}

namespace detail {

BuiltinResult builtin_wordnum(Interpreter& in, const Arguments& a, const std::string&) {
  VL_TRY(double n, in.argument_number(a, 0));
  double style = 0;
  if (a.size() > 1) {
    VL_TRY(style, in.argument_number(a, 1));
  }
  // Only a style of exactly 2 adds the dollars and cents. A missing style counts as 0.
  return text(number_to_words(n, style == 2));
}

BuiltinResult builtin_uuid(Interpreter& in, const Arguments&, const std::string&) {
  // Deterministic per run: the step count spread by a fixed odd constant.
  __extension__ using u128 = unsigned __int128;
  const u128 constant = (static_cast<u128>(0x9e3779b97f4a7c15ULL) << 64) | 0xf39cc0605cedc835ULL;
  // The product wraps at 128 bits. Because the constant is odd, different step counts still give
  // different products.
  const u128 product = static_cast<u128>(in.steps()) * constant;
  char hex[40];
  // Writes the high half first, each half padded to 16 digits, so the text always has 32 hex
  // digits and no hyphens.
  std::snprintf(hex, sizeof hex, "%016llx%016llx", static_cast<unsigned long long>(product >> 64),
                static_cast<unsigned long long>(product));
  return text(hex);
}

namespace {

// True selects entities. A missing or unknown kind gives false and so selects the URL form, and
// letter case is ignored.
Evaluated<bool> entity_kind(Interpreter& in, const Arguments& a) {
  if (a.size() < 2) return false;
  VL_TRY(std::string kind, in.argument_text(a, 1));
  kind = base::ascii_lower(kind);
  return kind == "html" || kind == "xml";
}

// Expects a non-empty search text, since an empty one would never advance the loop.
std::string replace_all(std::string s, std::string_view find, std::string_view with) {
  std::string out;
  std::size_t from = 0;
  for (std::size_t at = s.find(find); at != std::string::npos; at = s.find(find, from)) {
    out.append(s, from, at - from);
    out += with;
    from = at + find.size();
  }
  out.append(s, from, std::string::npos);
  return out;
}

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

BuiltinResult builtin_encode(Interpreter& in, const Arguments& a, const std::string&) {
  VL_TRY(std::string s, in.argument_text(a, 0));
  VL_TRY(bool entities, entity_kind(in, a));
  if (entities) {
    // The ampersand must go first. Later it would also catch the ones just written, turning "&lt;"
    // into "&amp;lt;".
    s = replace_all(std::move(s), "&", "&amp;");
    s = replace_all(std::move(s), "<", "&lt;");
    s = replace_all(std::move(s), ">", "&gt;");
    return text(replace_all(std::move(s), "\"", "&quot;"));
  }
  std::string out;
  for (const char c : s) {
    // Unsigned, so that bytes from 0x80 up print as two hex digits and not as a sign-extended
    // number. "é" is escaped byte by byte as "%C3%A9".
    const auto b = static_cast<unsigned char>(c);
    if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-' || c == '_' ||
        c == '.' || c == '~') {
      out += c;
    } else {
      char escaped[4];
      std::snprintf(escaped, sizeof escaped, "%%%02X", b);
      out += escaped;
    }
    if (out.size() > kMaxTextBytes) return too_long();
  }
  return text(std::move(out));
}

BuiltinResult builtin_decode(Interpreter& in, const Arguments& a, const std::string&) {
  VL_TRY(std::string s, in.argument_text(a, 0));
  VL_TRY(bool entities, entity_kind(in, a));
  if (entities) {
    s = replace_all(std::move(s), "&lt;", "<");
    s = replace_all(std::move(s), "&gt;", ">");
    s = replace_all(std::move(s), "&quot;", "\"");
    // The ampersand goes last, so "&amp;lt;" decodes to "&lt;" and is not decoded a second time to
    // "<".
    return text(replace_all(std::move(s), "&amp;", "&"));
  }
  std::string bytes;
  for (std::size_t at = 0; at < s.size();) {
    // Needs two more characters after the percent sign, so the one in "100%" is copied as it is.
    if (s[at] == '%' && at + 2 < s.size()) {
      // Two characters read as a hex byte; a leading plus sign reads too.
      const int hi = s[at + 1] == '+' ? 0 : hex_digit(s[at + 1]), lo = hex_digit(s[at + 2]);
      const int value = hi < 0 || lo < 0 ? -1 : hi * 16 + lo;
      if (value >= 0) {
        bytes += static_cast<char>(value);
        at += 3;
        continue;
      }
    }
    // After a failed escape only the percent sign is copied and reading resumes right behind it,
    // so "%%41" gives "%A".
    bytes += s[at++];
  }
  // Converted once all bytes are collected, because one character may be spread over several
  // escapes, as in "%C3%A9".
  return text(base::utf8::lossy(bytes));
}

}  // namespace detail

}  // namespace vl::js::formcalc
