/*
 * Turns dates between the stored form year-month-day and the form a picture such as "dd.mm.yyyy"
 * describes, and finds a field's picture in its format script. Both directions split the picture
 * with date_tokens: format_date fills the tokens in, while parse_date consumes the typed text
 * token by token. They differ on bad input, as format_date hands the value back unchanged and
 * parse_date returns nothing. No state is kept between calls.
 */
#include "xfa/date_picture.hpp"

#include <charconv>

#include "base/utf8.hpp"
#include "cos/names.hpp"
#include "cos/pdf_string.hpp"
#include "cos/resolve.hpp"

namespace vl::xfa::data {

namespace {

char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
bool digit(char c) { return c >= '0' && c <= '9'; }

// A run of any other length, such as "mmm", is no date token and is handled as literal text.
bool is_date_token(std::string_view t) {
  return t == "yyyy" || t == "yy" || t == "mm" || t == "m" || t == "dd" || t == "d";
}

// The whole text has to be digits: an empty string, a sign, trailing characters or a number too
// large for 64 bits give nothing.
std::optional<std::uint64_t> number(std::string_view text) {
  if (text.empty()) return std::nullopt;
  std::uint64_t v = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return v;
}

// Pads but never cuts: 5 at width 2 gives "05", and 12345 at width 4 stays "12345".
std::string padded(std::uint64_t v, std::size_t width) {
  std::string s = std::to_string(v);
  if (s.size() < width) s.insert(0, width - s.size(), '0');
  return s;
}

bool leap(std::uint64_t year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// The month must be 1 to 12, since it indexes the table directly.
std::uint64_t days_in_month(std::uint64_t year, std::uint64_t month) {
  static constexpr std::uint64_t kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && leap(year) ? 29 : kDays[month - 1];
}

}  // namespace

std::vector<std::string> date_tokens(std::string_view picture) {
  std::vector<std::string> out;
  for (std::size_t i = 0; i < picture.size();) {
    // Runs of y, m and d are matched in any case and stored in lower case, so "DD.MM.YYYY" gives
    // "dd", ".", "mm", ".", "yyyy". Any other character becomes a token of its own with its case
    // kept.
    const char c = lower(picture[i]);
    if (c == 'y' || c == 'm' || c == 'd') {
      std::size_t end = i;
      while (end < picture.size() && lower(picture[end]) == c) ++end;
      out.emplace_back(end - i, c);
      i = end;
    } else {
      out.emplace_back(1, picture[i++]);
    }
  }
  return out;
}

std::string format_date(std::string_view value, std::string_view picture) {
  const std::string_view v = base::utf8::trim(value);
  const std::size_t first = v.find('-');
  // If there is no first hyphen, npos is passed on, so the one test below covers both a missing
  // first and a missing second hyphen.
  const std::size_t second = first == std::string_view::npos ? first : v.find('-', first + 1);
  if (second == std::string_view::npos) return std::string(value);
  const auto year = number(v.substr(0, first));
  const auto month = number(v.substr(first + 1, second - first - 1));
  // Takes everything after the second hyphen, so a value with a time, such as "2024-03-05T10:00",
  // is no number here and comes back as it was.
  const auto day = number(v.substr(second + 1));
  if (!year || !month || !day) return std::string(value);
  std::string out;
  // With "2024-03-05", the picture "d.m.yy" gives "5.3.24" and "dd/mm/yyyy" gives "05/03/2024".
  for (const std::string& t : date_tokens(picture)) {
    if (t == "yyyy")
      out += padded(*year, 4);
    else if (t == "yy")
      out += padded(*year % 100, 2);
    else if (t == "mm")
      out += padded(*month, 2);
    else if (t == "m")
      out += std::to_string(*month);
    else if (t == "dd")
      out += padded(*day, 2);
    else if (t == "d")
      out += std::to_string(*day);
    else
      out += t;
  }
  return out;
}

std::optional<std::string> parse_date(std::string_view text, std::string_view picture) {
  std::string_view rest = base::utf8::trim(text);
  std::optional<std::uint64_t> year, month, day;
  for (const std::string& t : date_tokens(picture)) {
    if (!is_date_token(t)) {
      // Literals must match exactly, including case, and a space in the picture needs a space in
      // the text.
      if (!rest.starts_with(t)) return std::nullopt;
      rest.remove_prefix(t.size());
      continue;
    }
    std::size_t n = t.size();
    // The short tokens take one or two digits, as many as there are. With "m/d/yyyy" the text
    // "3/15/2024" is read as 3, 15 and 2024, and the result is "2024-03-15".
    if (t == "m" || t == "d") {
      n = 0;
      while (n < 2 && n < rest.size() && digit(rest[n])) ++n;
    }
    const std::string_view part = rest.substr(0, n);
    if (part.empty()) return std::nullopt;
    for (char c : part) {
      if (!digit(c)) return std::nullopt;
    }
    // Safe to dereference, as the part holds one to four digits by now.
    std::uint64_t v = *number(part);
    rest.remove_prefix(part.size());
    // Two-digit years below 50 fall in the 2000s: 49 is 2049 and 50 is 1950.
    if (t == "yy") v += v < 50 ? 2000 : 1900;
    if (t[0] == 'y') year = v;
    if (t[0] == 'm') month = v;
    if (t[0] == 'd') day = v;
  }
  // Text left over after the last token fails, as does a picture that lacks a year, month or day.
  if (!rest.empty() || !year || !month || !day) return std::nullopt;
  // A day past its month's end names no date: the text is kept as typed.
  if (*month < 1 || *month > 12 || *day < 1 || *day > days_in_month(*year, *month)) return std::nullopt;
  return padded(*year, 4) + "-" + padded(*month, 2) + "-" + padded(*day, 2);
}

// Follows the field's AA dictionary to its F entry and that entry's JS. A script that isn't a
// string object gives no picture.
std::optional<std::string> field_date_picture(const cos::Document& document, cos::ObjectId field) {
  const cos::Resolved<cos::Dictionary> dict =
      cos::dictionary(document, cos::Resolved<cos::Object>(document.object(field.number)));
  if (!dict) return std::nullopt;
  const cos::Resolved<cos::Dictionary> actions = cos::dictionary(document, dict, cos::names::kAA);
  const cos::Resolved<cos::Dictionary> format =
      actions ? cos::dictionary(document, actions, cos::names::kF) : cos::Resolved<cos::Dictionary>();
  if (!format) return std::nullopt;
  const cos::Resolved<cos::Object> js = cos::resolve(document, format, cos::names::kJS);
  const cos::PdfString* script = js->as_string();
  if (script == nullptr) return std::nullopt;
  const std::string text = script->to_text();
  const std::size_t call = text.find("AFDate_FormatEx(");
  if (call == std::string::npos) return std::nullopt;
  // The picture is the text between the first two double quotes after the call's name:
  // AFDate_FormatEx("dd.mm.yyyy") gives dd.mm.yyyy. Escapes inside the quotes are not interpreted.
  const std::size_t open = text.find('"', call);
  const std::size_t close = open == std::string::npos ? open : text.find('"', open + 1);
  if (close == std::string::npos) return std::nullopt;
  return text.substr(open + 1, close - open - 1);
}

}  // namespace vl::xfa::data
