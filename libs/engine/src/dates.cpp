// Reading, checking and formatting date patterns.
#include "engine/dates.hpp"

#include <algorithm>

#include "base/ascii.hpp"
#include "base/utf8.hpp"
#include "fonts/standard_text.hpp"

namespace vl::engine::dates {
namespace {

// Case matters: 'm' is the month, while 'M' is a time letter and is refused unless escaped.
bool is_time_letter(char32_t c) { return c == 'H' || c == 'h' || c == 'M' || c == 's' || c == 't'; }
bool is_date_letter(char32_t c) { return c == 'd' || c == 'm' || c == 'y'; }

std::size_t char_count(std::string_view text) {
  std::size_t count = 0;
  // next_char moves at forward past one whole character, so letters of several bytes count once.
  for (std::size_t at = 0; at < text.size(); ++count) base::utf8::next_char(text, at);
  return count;
}

std::string run_text(const Token& token) {
  std::string out;
  for (std::uint64_t i = 0; i < token.count; ++i) base::utf8::append(out, token.letter);
  return out;
}

// Asked only after valid_count has failed, which happens for d, m and y alone, so the last line
// can stand for y.
std::string_view valid_counts(char32_t letter) {
  if (letter == 'd') return "d, dd, ddd or dddd";
  if (letter == 'm') return "m, mm, mmm or mmmm";
  return "yy or yyyy";
}

bool valid_count(const Token& token) {
  // A single y and yyy are refused, while d and m may run from one to four letters. Other
  // characters may repeat freely.
  if (token.letter == 'y') return token.count == 2 || token.count == 4;
  if (token.letter == 'd' || token.letter == 'm') return token.count <= 4;
  return true;
}

// value is never negative here.
void append_number(std::string& out, std::int64_t value, std::size_t width) {
  const std::string digits = std::to_string(value);
  // Pads but never cuts: 7 at width 2 gives "07", and 123 at width 2 stays "123".
  if (digits.size() < width) out.append(width - digits.size(), '0');
  out += digits;
}

}  // namespace

// Splits a pattern into runs of one repeated character: "dd.mm" becomes two d, one dot, two m.
// Checking and formatting both read patterns through this, so they agree on what a run is.
std::vector<Token> tokens(std::string_view pattern) {
  std::vector<Token> out;
  for (std::size_t at = 0; at < pattern.size();) {
    char32_t c = base::utf8::next_char(pattern, at);
    bool escaped = false;
    if (c == '\\') {
      escaped = true;
      // A backslash at the very end has nothing to escape and stands for itself.
      if (at < pattern.size()) c = base::utf8::next_char(pattern, at);
    }
    // An escaped character neither joins a run nor starts one that grows: "\dd" gives a literal d
    // followed by a separate one-letter day code.
    if (!escaped && !out.empty() && !out.back().escaped && out.back().letter == c) {
      ++out.back().count;
    } else {
      out.push_back({1, c, escaped});
    }
  }
  return out;
}

// On success returns the trimmed part of the caller's own text, so the view is valid only as long
// as that text.
base::Result<std::string_view, std::string> validate_format(std::string_view pattern) {
  const std::string_view trimmed = base::utf8::trim(pattern);
  if (trimmed.empty()) return base::err(std::string("the date format is empty"));
  // Counted before tokenising, so a long paste costs one pass.
  if (char_count(trimmed) > kMaxFormatChars) {
    return base::err("the date format is longer than " + std::to_string(kMaxFormatChars) + " characters");
  }
  const std::vector<Token> runs = tokens(trimmed);
  for (const Token& token : runs) {
    if (!token.escaped && is_time_letter(token.letter)) {
      return base::err("`" + base::utf8::encode(token.letter) +
                       "` is a time letter (H h M s t); put \\ before it to show it as is");
    }
  }
  // Escaped letters do not count, so a pattern made of literal text alone is refused.
  if (std::none_of(runs.begin(), runs.end(), [](const Token& t) { return !t.escaped && is_date_letter(t.letter); })) {
    return base::err(std::string("the date format shows no year (y), month (m) or day (d)"));
  }
  for (const Token& token : runs) {
    if (!token.escaped && !valid_count(token)) {
      return base::err("`" + run_text(token) + "` is not a date code; use " + std::string(valid_counts(token.letter)));
    }
  }
  return trimmed;
}

std::optional<unsigned> weekday(std::int64_t year, std::uint32_t month, std::uint32_t day) {
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > 31) return std::nullopt;
  static constexpr int kOffsets[12] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
  // January and February count as the end of the year before, which puts the leap day last and
  // lets one offset per month do.
  const std::int64_t y = month < 3 ? year - 1 : year;
  // The result is 0 for Sunday to 6 for Saturday. For 1 March 2024 the sum is 2024 + 506 - 20 + 5
  // + 2 + 1 = 2518, and 2518 % 7 = 5, a Friday. The language's day lists are indexed by it, so
  // they must start with Sunday.
  return static_cast<unsigned>((y + y / 4 - y / 100 + y / 400 + kOffsets[month - 1] + day) % 7);
}

std::string format_date(std::string_view pattern, const CivilDate& date, const DateLanguage& language) {
  const std::vector<Token> runs = tokens(pattern);
  const std::optional<unsigned> day_of_week = weekday(date.year, date.month, date.day);
  // Looked up over the whole pattern beforehand, because the day may stand after the month: "d
  // mmmm" and "mmmm d" both take the genitive month name where the language has one, "mmmm yyyy"
  // does not.
  const bool numeric_day = std::any_of(runs.begin(), runs.end(),
                                       [](const Token& t) { return !t.escaped && t.letter == 'd' && t.count <= 2; });
  const bool known_month = date.month >= 1 && date.month <= 12;
  std::string out;
  for (const Token& token : runs) {
    if (token.escaped) {
      base::utf8::append(out, token.letter);
    } else if (token.letter == 'd') {
      // Without a valid weekday the name codes fall back to the plain day number, so the name
      // lists are never indexed out of range.
      if (token.count <= 2 || !day_of_week) {
        append_number(out, date.day, token.count == 2 ? 2 : 1);
      } else {
        out += (token.count == 3 ? language.short_days : language.days)[*day_of_week];
      }
    } else if (token.letter == 'm') {
      // An impossible month is likewise shown as its number, which guards the month - 1 index
      // below.
      if (token.count <= 2 || !known_month) {
        append_number(out, date.month, token.count == 2 ? 2 : 1);
      } else if (token.count == 3) {
        out += language.short_months[date.month - 1];
      } else {
        const bool genitive = language.genitive_months && numeric_day;
        out += (genitive ? *language.genitive_months : language.months)[date.month - 1];
      }
    } else if (token.letter == 'y') {
      if (token.count <= 3) {
        // The remainder of a negative year is negative in C++, so 100 is added and the remainder
        // taken again: -5 gives 95, and 2007 gives 7, written "07".
        append_number(out, ((date.year % 100) + 100) % 100, 2);
      } else {
        // Held to 0 to 9999 so the result is exactly four digits: 33 gives "0033" and 12000 gives
        // "9999".
        append_number(out, std::clamp<std::int64_t>(date.year, 0, 9999), 4);
      }
    } else {
      out += run_text(token);
    }
  }
  return out;
}

const DateLanguage* language(std::string_view code) {
  const std::string_view trimmed = base::utf8::trim(code);
  for (const DateLanguage& record : kLanguages) {
    if (base::equals_ignoring_ascii_case(trimmed, record.code)) {
      // Points into the table itself, so nothing is owned by the caller; a code without a match
      // gives null.
      return &record;
    }
  }
  return nullptr;
}

std::string unknown_language_error(std::string_view code) {
  std::string codes;
  for (const DateLanguage& record : kLanguages) {
    if (!codes.empty()) codes += ", ";
    codes += record.code;
  }
  return "unknown date language " + std::string(code) + " (use one of " + codes + ")";
}

}  // namespace vl::engine::dates

namespace vl::engine {

// Lists the characters the PDF text cannot hold, each once and in order of first appearance. An
// empty result means the text can be drawn.
std::string unencodable_chars(std::string_view text) {
  std::u32string listed;
  std::string out;
  for (std::size_t at = 0; at < text.size();) {
    const char32_t c = base::utf8::next_char(text, at);
    if (c == '?' || fonts::is_encodable(c) || listed.find(c) != std::u32string::npos) continue;
    listed.push_back(c);
    base::utf8::append(out, c);
  }
  return out;
}

}  // namespace vl::engine
