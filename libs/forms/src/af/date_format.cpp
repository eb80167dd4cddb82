/*
 * Reads typed dates and times into a DateTime and writes them out again, both guided by a pattern
 * of letter runs such as "mm/dd/yyyy". For reading, date_fields reduces the pattern to the order
 * of its fields, read_tokens splits the text into numbers and a month name, and parse_date pairs
 * the two and checks the ranges. For writing, format_date walks the pattern run by run and copies
 * what isn't a pattern letter. Separators therefore matter in writing but not in reading.
 */
#include "forms/af/date_format.hpp"

#include <charconv>
#include <cstdio>
#include <limits>
#include <vector>

#include "af/unicode.hpp"
#include "base/ascii.hpp"
#include "base/utf8.hpp"

namespace vl::forms::af {

namespace {

constexpr const char* kMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                                   "July",    "August",   "September", "October", "November", "December"};
constexpr const char* kWeekdays[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};

// The month a word names by its beginning (at least three letters), or 0.
std::uint32_t month_named(std::string_view word) {
  if (word.size() <= 2) return 0;
  const std::string lower = base::ascii_lower(word);
  for (std::uint32_t m = 0; m < 12; ++m) {
    const std::string name = base::ascii_lower(kMonths[m]);
    // The typed word must be a beginning of the English name, not the other way round: "sept"
    // gives 9, "septembre" gives 0. Three letters are enough to tell the twelve names apart.
    if (name.starts_with(lower)) return m + 1;
  }
  return 0;
}

bool is_ascii_digit(char32_t c) { return c >= U'0' && c <= U'9'; }

// The numbers keep their order in the text. The month name is held apart because it may stand
// anywhere; 0 means none was found, and the last of several wins.
struct Tokens {
  std::vector<std::uint32_t> numbers;
  std::uint32_t named_month = 0;
};

Tokens read_tokens(std::string_view text) {
  Tokens tokens;
  std::string token;
  bool digits = false;
  const auto finish = [&] {
    if (token.empty()) return;
    if (digits) {
      std::uint32_t n = 0;
      const auto [end, ec] = std::from_chars(token.data(), token.data() + token.size(), n);
      // A run of digits too large for 32 bits is left out of the numbers.
      if (ec == std::errc{} && end == token.data() + token.size()) tokens.numbers.push_back(n);
    } else if (const std::uint32_t m = month_named(token)) {
      tokens.named_month = m;
    }
    token.clear();
  };
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t start = at;
    const char32_t c = base::utf8::next_char(text, at);
    if (!is_alphanumeric(c)) {
      finish();
      continue;
    }
    // A change between digits and letters ends a token even without a separator, so "12mar2024"
    // gives the numbers 12 and 2024 and the month 3.
    if (!token.empty() && digits != is_ascii_digit(c)) finish();
    digits = is_ascii_digit(c);
    token.append(text.substr(start, at - start));
  }
  finish();
  return tokens;
}

std::string padded(std::int64_t value, int width) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%0*lld", width, static_cast<long long>(value));
  return buffer;
}

// One run of a pattern letter written.
std::string write_run(const DateTime& v, char letter, std::size_t length) {
  const int width = length >= 2 ? 2 : 1;
  switch (letter) {
    case 'd':
      if (length >= 3) {
        const std::string name = kWeekdays[weekday(v.year, v.month, v.day)];
        return length >= 4 ? name : name.substr(0, 3);
      }
      return padded(v.day, width);
    case 'm':
      // The range check guards the index into kMonths. A month outside 1 to 12 falls through and
      // is written as a plain number.
      if (length >= 3 && v.month >= 1 && v.month <= 12) {
        const std::string name = kMonths[v.month - 1];
        return length >= 4 ? name : name.substr(0, 3);
      }
      return padded(v.month, length >= 3 ? 1 : width);
    case 'y':
      if (length >= 4) return padded(v.year, 4);
      // The second remainder keeps negative years within 0 to 99: -1 gives 99, where a single
      // remainder would give -1.
      return padded(((v.year % 100) + 100) % 100, 2);
    case 'H': return padded(v.hour, width);
    // The twelve-hour clock has no 0: hours 0 and 12 are written 12, and 13 is written 1.
    case 'h': return padded(v.hour % 12 == 0 ? 12 : v.hour % 12, width);
    case 'M': return padded(v.minute, width);
    case 's': return padded(v.second, width);
    case 't': {
      const bool pm = v.hour >= 12;
      if (length == 2) return pm ? "pm" : "am";
      return pm ? "p" : "a";
    }
    default: return std::string(length, letter);
  }
}

}  // namespace

std::string date_fields(std::string_view pattern) {
  std::string text(pattern);
  // Weekday names are blanked out first since they carry no number to read. The longer run must go
  // first, or "dddd" would leave one "d" behind that counts as a day. "dddd, mmmm d, yyyy" gives
  // "mdy".
  for (const std::string_view weekday_run : {std::string_view("dddd"), std::string_view("ddd")}) {
    for (std::size_t at = text.find(weekday_run); at != std::string::npos; at = text.find(weekday_run, at + 1)) {
      text.replace(at, weekday_run.size(), " ");
    }
  }
  std::string out;
  for (const char c : text) {
    char letter = 0;
    if (c == 'H' || c == 'h') {
      letter = 'H';
    } else if (c == 'M' || c == 'd' || c == 'm' || c == 's' || c == 'y') {
      letter = c;
    }
    if (letter != 0 && (out.empty() || out.back() != letter)) out += letter;
  }
  return out;
}

std::optional<DateTime> parse_date(std::string_view typed, std::string_view pattern) {
  const std::string_view text = base::utf8::trim(typed);
  if (text.empty()) return std::nullopt;
  const std::string lower = base::ascii_lower(text);
  // A lone "p" counts at the end of the text, as in "5 p". The text is not empty here, which
  // back() relies on.
  const bool afternoon = lower.find("pm") != std::string::npos || lower.back() == 'p';
  const bool morning = lower.find("am") != std::string::npos;
  const Tokens tokens = read_tokens(text);
  DateTime v;
  std::size_t next = 0;
  const auto take = [&]() -> std::optional<std::uint32_t> {
    if (next >= tokens.numbers.size()) return std::nullopt;
    return tokens.numbers[next++];
  };
  for (const char letter : date_fields(pattern)) {
    if (letter == 'H' || letter == 'M' || letter == 's') {
      // Missing time parts count as 0, unlike day, month and year: "3 pm" read with "h:MM tt"
      // gives 15:00.
      const std::uint32_t n = take().value_or(0);
      (letter == 'H' ? v.hour : letter == 'M' ? v.minute : v.second) = n;
    } else if (letter == 'd') {
      const auto n = take();
      if (!n) return std::nullopt;
      v.day = *n;
    } else if (letter == 'm') {
      // A named month uses up no number, so its place in the text is free: "5 March 2024" is read
      // correctly even with "m/d/yyyy".
      if (tokens.named_month != 0) {
        v.month = tokens.named_month;
      } else {
        const auto n = take();
        if (!n) return std::nullopt;
        v.month = *n;
      }
    } else if (letter == 'y') {
      const auto n = take();
      if (!n || *n > static_cast<std::uint32_t>(std::numeric_limits<std::int32_t>::max())) return std::nullopt;
      v.year = static_cast<std::int32_t>(*n);
      // Two-digit years are spread over two centuries: 49 becomes 2049, 50 becomes 1950 and 99
      // becomes 1999. Years from 100 on stay as typed.
      if (v.year < 50) {
        v.year += 2000;
      } else if (v.year < 100) {
        v.year += 1900;
      }
    }
  }
  // A number left over means the text doesn't fit the pattern: "1/2/2024 5" is refused for
  // "m/d/yyyy".
  if (next != tokens.numbers.size()) return std::nullopt;
  // Noon and midnight are the special cases: 12 pm stays 12 and 12 am becomes 0. An hour already
  // past 12 is not raised again.
  if (afternoon && v.hour < 12) v.hour += 12;
  if (morning && v.hour == 12) v.hour = 0;
  // A pattern for a time alone skips the date check. Where the pattern has no year, the day is
  // checked against the year a new DateTime starts with.
  if (pattern.find_first_of("ymd") != std::string_view::npos) {
    if (v.month < 1 || v.month > 12 || v.day < 1 || v.day > days_in_month(v.year, v.month)) return std::nullopt;
  }
  if (v.hour > 23 || v.minute > 59 || v.second > 59) return std::nullopt;
  return v;
}

std::string format_date(const DateTime& value, std::string_view pattern) {
  std::string out;
  for (std::size_t at = 0; at < pattern.size();) {
    const char letter = pattern[at];
    std::size_t end = at;
    while (end < pattern.size() && pattern[end] == letter) ++end;
    // March 5, 2024 with "mm/dd/yyyy" is written as the runs "03", "/", "05", "/" and "2024".
    // Bytes that are no pattern letter are repeated as they stand, so UTF-8 separators come
    // through whole.
    out += write_run(value, letter, end - at);
    at = end;
  }
  return out;
}

// Century years are leap years only when divisible by 400: February has 28 days in 1900 and 29 in
// 2000. A month outside 1 to 12 gives 31, so parse_date checks the month first.
std::uint32_t days_in_month(std::int32_t year, std::uint32_t month) {
  if (month == 2) {
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return leap ? 29 : 28;
  }
  if (month == 4 || month == 6 || month == 9 || month == 11) return 30;
  return 31;
}

// Gives 0 for Sunday to 6 for Saturday. January and February count with the year before, which
// puts the leap day at the year's end. For March 5, 2024 the sum is 2024 + 506 - 20 + 5 + 2 + 5 =
// 2522, and its remainder by 7 is 2, a Tuesday.
std::uint32_t weekday(std::int32_t year, std::uint32_t month, std::uint32_t day) {
  constexpr int kOffsets[] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
  const std::int64_t offset = month >= 1 && month <= 12 ? kOffsets[month - 1] : 0;
  const std::int64_t y = month == 1 || month == 2 ? std::int64_t{year} - 1 : year;
  const std::int64_t sum = y + y / 4 - y / 100 + y / 400 + offset + day;
  // A negative year can make the sum negative; the second remainder brings the result back into 0
  // to 6, so it can index kWeekdays.
  return static_cast<std::uint32_t>(((sum % 7) + 7) % 7);
}

}  // namespace vl::forms::af
