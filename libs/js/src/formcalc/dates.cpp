// Day numbers, date pictures and the date, time and picture built-ins.
#include "js/formcalc/dates.hpp"

#include <chrono>
#include <cmath>
#include <cstdio>

#include "base/ascii.hpp"
#include "base/utf8.hpp"
#include "formcalc/builtin_family.hpp"

namespace vl::js::formcalc {

namespace {

// Indexed by month - 1. Short names are the first three letters, which differ for all twelve, so a
// prefix is enough to tell months apart.
constexpr const char* kMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                                   "July",    "August",   "September", "October", "November", "December"};
// Starts on Sunday because day numbers divisible by 7 are Sundays; format_date relies on it.
constexpr const char* kWeekdays[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};

// Rounds down where C++ division cuts towards zero: floor_div(-1, 400) is -1, not 0. The calendar
// steps need this so that the remainder within an era is never negative.
std::int64_t floor_div(std::int64_t a, std::int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

char ascii_upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
// Gives 0 for a non-ASCII code point, which then equals no field letter and is treated as a
// literal.
char upper(char32_t c) { return c < 0x80 ? ascii_upper(static_cast<char>(c)) : 0; }

std::string upper_copy(std::string s) {
  for (char& c : s) c = ascii_upper(c);
  return s;
}
bool is_field(char32_t c) {
  const char u = upper(c);
  return u == 'D' || u == 'M' || u == 'Y';
}

// A minus sign takes one of the places: -5 at width 4 gives "-005".
std::string padded(std::int64_t n, int width) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%0*lld", width, static_cast<long long>(n));
  return buffer;
}

}  // namespace

// Day 1 is 1 January 1900. Years are counted from March, so the leap day falls at a year's end,
// and in eras of 400 years, each 146097 days. For 1970-01-01: y = 1969, era 4, yoe 369, doy 306,
// doe 135080; 584388 + 135080 - 719468 + 25568 = 25568.
std::int64_t date_to_days(const CivilDate& date) {
  const std::int64_t y = date.month <= 2 ? date.year - 1 : date.year;
  const std::int64_t era = floor_div(y, 400);
  const std::int64_t yoe = y - era * 400;
  // March counts as month 0 and January as 10; the 153 / 5 term adds up the month lengths of 30
  // and 31 days. 1 January gives 1532 / 5 = 306.
  const std::int64_t doy = (153 * ((date.month + 9) % 12) + 2) / 5 + date.day - 1;
  const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468 + 25568;
}

// Undoes date_to_days; 693900 is 719468 - 25568. For n = 1: z = 693901, era 4, doe 109513, yoe
// 299, doy 306, mp 10, which gives day 1, month 1 and year 299 + 1600 + 1 = 1900.
CivilDate days_to_date(std::int64_t n) {
  const std::int64_t z = n + 693900;
  const std::int64_t era = floor_div(z, 146097);
  const std::int64_t doe = z - era * 146097;
  // The three corrections take out leap days before dividing by 365, so the last day of a leap
  // year does not spill into the next.
  const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const std::int64_t mp = (5 * doy + 2) / 153;
  const auto day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  const auto month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  // January and February belong to the March-based year before, so they get one added back.
  return {yoe + era * 400 + (month <= 2 ? 1 : 0), month, day};
}

// Walks picture and text side by side; D, M and Y runs in either case are fields, everything else
// must match exactly. Month and day default to 1 but a year is required, so "YYYY" on "2024" gives
// 1 January 2024. Text beyond the picture's end is not looked at.
std::optional<CivilDate> parse_date(std::string_view raw, std::string_view picture_text) {
  const std::u32string text = base::utf8::decode(base::utf8::trim(raw));
  const std::u32string picture = base::utf8::decode(picture_text);
  std::optional<std::int64_t> year;
  std::int64_t month = 1, day = 1;
  std::size_t t = 0;
  for (std::size_t p = 0; p < picture.size();) {
    if (!is_field(picture[p])) {
      if (t >= text.size() || text[t] != picture[p]) return std::nullopt;
      ++p, ++t;
      continue;
    }
    const char field = upper(picture[p]);
    std::size_t w = 0;
    while (p < picture.size() && upper(picture[p]) == field) ++p, ++w;
    if (field == 'M' && w >= 3) {
      std::string rest;
      for (std::size_t i = t; i < text.size(); ++i) {
        rest += text[i] < 0x80 ? base::ascii_lower(static_cast<char>(text[i])) : '\x80';
      }
      std::optional<int> found;
      for (int m = 0; m < 12 && !found; ++m) {
        const std::string full = base::ascii_lower(kMonths[m]);
        // The full name is tried before the short one, so "March" is used up whole and does not
        // leave "ch" for the next part of the picture. Both forms are accepted for MMM and MMMM
        // alike.
        if (rest.starts_with(full)) {
          found = m + 1;
          t += full.size();
        } else if (rest.starts_with(full.substr(0, 3))) {
          found = m + 1;
          t += 3;
        }
      }
      if (!found) return std::nullopt;
      month = *found;
      continue;
    }
    std::int64_t n = 0;
    std::size_t digits = 0;
    // At least two digits may be read, so a single D takes "25". The run's length limits the
    // count, which lets YYYYMMDD split "20240115" with no separators.
    while (digits < std::max<std::size_t>(w, 2) && t < text.size() && text[t] >= U'0' && text[t] <= U'9') {
      n = n * 10 + (text[t] - U'0');
      ++t, ++digits;
    }
    if (digits == 0) return std::nullopt;
    if (field == 'D') day = n;
    if (field == 'M') month = n;
    // Years written with one or two letters are placed in a century: 49 becomes 2049 and 50
    // becomes 1950.
    if (field == 'Y') year = w >= 3 ? n : (n < 50 ? 2000 + n : 1900 + n);
  }
  // The year bound keeps day numbers under 10^8, the range that day_number accepts: 200,000 years
  // are about 73 million days.
  if (!year || *year < -200000 || *year > 200000 || month < 1 || month > 12 || day < 1 || day > 31) {
    return std::nullopt;
  }
  return CivilDate{*year, static_cast<int>(month), static_cast<int>(day)};
}

// Needs a month from 1 to 12, since it indexes the name table. The letters D, M, Y and E are
// always fields here, in either case; other characters are copied as UTF-8.
std::string format_date(const CivilDate& date, std::string_view picture_text) {
  const std::u32string picture = base::utf8::decode(picture_text);
  std::string out;
  for (std::size_t p = 0; p < picture.size();) {
    // The weekday: E its number (Sunday 1), EEE its short name, EEEE its name.
    if (upper(picture[p]) == 'E') {
      std::size_t w = 0;
      while (p < picture.size() && upper(picture[p]) == 'E') ++p, ++w;
      // The second step lifts a negative remainder, so dates before 1900 also get an index from 0
      // to 6. Day 1 gives index 1, a Monday.
      const auto weekday = static_cast<std::size_t>((date_to_days(date) % 7 + 7) % 7);
      const std::string name = kWeekdays[weekday];
      out += w >= 4 ? name : w == 3 ? name.substr(0, 3) : std::to_string(weekday + 1);
      continue;
    }
    if (!is_field(picture[p])) {
      base::utf8::append(out, picture[p++]);
      continue;
    }
    const char field = upper(picture[p]);
    std::size_t w = 0;
    while (p < picture.size() && upper(picture[p]) == field) ++p, ++w;
    if (field == 'D') {
      out += w == 1 ? std::to_string(date.day) : padded(date.day, 2);
    } else if (field == 'M') {
      const std::string name = kMonths[date.month - 1];
      out += w == 1 ? std::to_string(date.month) : w == 2 ? padded(date.month, 2) : w == 3 ? name.substr(0, 3) : name;
    } else {
      // The year's last two digits stay positive for years below zero; three or more letters write
      // at least four digits.
      out += w <= 2 ? padded(((date.year % 100) + 100) % 100, 2) : padded(date.year, 4);
    }
  }
  return out;
}

namespace detail {

namespace {

BuiltinResult text(std::string s) { return Value::of_text(std::move(s)); }

std::chrono::milliseconds since_epoch() {
  const auto now =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch());
  // A clock set before 1970 reads as 0, which keeps the remainder in builtin_time from being
  // negative.
  return now.count() < 0 ? std::chrono::milliseconds{0} : now;
}

constexpr std::string_view kIsoPicture = "YYYY-MM-DD";

Evaluated<std::string> picture_argument(Interpreter& in, const Arguments& a, std::string_view fallback) {
  if (a.size() < 2) return std::string(fallback);
  return in.argument_text(a, 1);
}

// A day number from a number, when its magnitude is below 10^8.
std::optional<std::int64_t> day_number(double n) {
  // Checked before the cast, which is undefined for a double out of range. The fraction is then
  // dropped, so 45305.75 is day 45305.
  if (!std::isfinite(n) || std::fabs(n) >= 1e8) return std::nullopt;
  return static_cast<std::int64_t>(n);
}

}  // namespace

BuiltinResult builtin_date(Interpreter&, const Arguments&, const std::string&) {
  // 25568 is the day number of 1970-01-01 in date_to_days, so both use one scale. Whole UTC days
  // are counted.
  return Value::of_number(static_cast<double>(since_epoch().count() / 1000 / 86400 + 25568));
}

BuiltinResult builtin_time(Interpreter&, const Arguments&, const std::string&) {
  return Value::of_number(static_cast<double>(since_epoch().count() % 86'400'000));
}

BuiltinResult builtin_date2num(Interpreter& in, const Arguments& a, const std::string&) {
  VL_TRY(std::string s, in.argument_text(a, 0));
  VL_TRY(std::string picture, picture_argument(in, a, kIsoPicture));
  // The script's picture goes first, then the two ISO forms. They cannot be confused: YYYYMMDD
  // finds "-" where "2024-01-15" should have a month digit, and the dashed picture finds no dash
  // in "20240115". That date gives 45305 either way.
  for (const std::string_view p : {std::string_view(picture), std::string_view("YYYYMMDD"), kIsoPicture}) {
    if (const auto date = parse_date(s, p)) return Value::of_number(static_cast<double>(date_to_days(*date)));
  }
  return Value::of_number(0);
}

BuiltinResult builtin_isodate2num(Interpreter& in, const Arguments& a, const std::string&) {
  VL_TRY(std::string s, in.argument_text(a, 0));
  for (const std::string_view p : {kIsoPicture, std::string_view("YYYYMMDD")}) {
    if (const auto date = parse_date(s, p)) return Value::of_number(static_cast<double>(date_to_days(*date)));
  }
  return Value::of_number(0);
}

BuiltinResult builtin_num2date(Interpreter& in, const Arguments& a, const std::string&) {
  VL_TRY(double n, in.argument_number(a, 0));
  VL_TRY(std::string picture, picture_argument(in, a, "MMM D, YYYY"));
  const auto days = day_number(n);
  if (!days) return Value::null();
  return text(format_date(days_to_date(*days), picture));
}

BuiltinResult builtin_datefmt(Interpreter& in, const Arguments& a, const std::string&) {
  double style = 0;
  if (!a.empty()) {
    VL_TRY(style, in.argument_number(a, 0));
  }
  // NaN is treated as 0. Styles with no line below, 2 among them, get the default picture, the
  // same one num2date falls back on.
  const double s = std::isnan(style) ? 0 : std::trunc(style);
  if (s == 1) return text("M/D/YY");
  if (s == 3) return text("MMMM D, YYYY");
  if (s == 4) return text("EEEE, MMMM D, YYYY");
  return text("MMM D, YYYY");
}

BuiltinResult builtin_timefmt(Interpreter&, const Arguments&, const std::string&) { return text("HH:MM:SS"); }

BuiltinResult builtin_num2time(Interpreter& in, const Arguments& a, const std::string&) {
  VL_TRY(double ms, in.argument_number(a, 0));
  if (!std::isfinite(ms) || ms < 0) return Value::null();
  const double seconds = std::trunc(ms / 1000);
  // The limit lies just under 2^64, past which the cast would be undefined; such values read as 0
  // and print midnight.
  const auto s = seconds >= 1.8e19 ? 0 : static_cast<std::uint64_t>(seconds);
  // Hours wrap at a day: 3,661,000 ms is 3,661 s and gives "01:01:01", while 90,000,000 ms is 25
  // hours and gives "01:00:00".
  return text(padded(static_cast<std::int64_t>(s / 3600 % 24), 2) + ":" +
              padded(static_cast<std::int64_t>(s / 60 % 60), 2) + ":" + padded(static_cast<std::int64_t>(s % 60), 2));
}

BuiltinResult builtin_time2num(Interpreter& in, const Arguments& a, const std::string&) {
  VL_TRY(std::string s, in.argument_text(a, 0));
  std::vector<std::uint64_t> values;
  std::size_t from = 0;
  // The comparison is <= so that the last piece is read too; from then becomes size + 1 and ends
  // the loop. An empty text passes once and yields 0.
  while (from <= s.size()) {
    const std::size_t colon = std::min(s.find(':', from), s.size());
    std::string_view piece = base::utf8::trim(std::string_view(s).substr(from, colon - from));
    from = colon + 1;
    if (piece.starts_with("+")) piece.remove_prefix(1);
    if (piece.empty()) continue;
    std::uint64_t n = 0;
    bool digits = true;
    for (const char c : piece) {
      if (c < '0' || c > '9') {
        digits = false;
        break;
      }
      // Capped after each digit, so a long run of digits cannot overflow the product here or the
      // sum of milliseconds below.
      n = std::min<std::uint64_t>(n * 10 + static_cast<std::uint64_t>(c - '0'), 1'000'000);
    }
    if (digits) values.push_back(n);
  }
  // Missing minutes and seconds become 0, so the three reads below stay in bounds. "01:02:03"
  // gives 3,723 s, or 3,723,000; pieces after the third are ignored.
  values.resize(std::max<std::size_t>(values.size(), 3), 0);
  return Value::of_number(static_cast<double>((values[0] * 3600 + values[1] * 60 + values[2]) * 1000));
}

BuiltinResult builtin_format(Interpreter& in, const Arguments& a, const std::string&) {
  VL_TRY(std::string picture, in.argument_text(a, 0));
  VL_TRY(Value v, in.argument(a, 1));
  const std::string upper_picture = upper_copy(picture);
  // YY or DD in either case marks a date picture; all others are number pictures.
  if (upper_picture.find("YY") != std::string::npos || upper_picture.find("DD") != std::string::npos) {
    const std::string t = value_to_text(in, v);
    std::optional<CivilDate> date;
    // is_number_text guards the dereference. A number is taken as a day number; other text has to
    // be YYYY-MM-DD.
    const auto days = is_number_text(t) ? day_number(*text_to_number(t)) : std::nullopt;
    if (days) {
      date = days_to_date(*days);
    } else {
      date = parse_date(t, kIsoPicture);
    }
    // A value that is no date is returned as its own text, not as null or an error.
    return text(date ? format_date(*date, picture) : t);
  }
  const double n = value_to_number(in, v);
  int places = 0;
  if (const std::size_t point = picture.find('.'); point != std::string::npos) {
    for (std::size_t i = point + 1; i < picture.size(); ++i) {
      if (picture[i] == '9' || picture[i] == 'Z' || picture[i] == 'z') ++places;
    }
    // With 20 places the largest double needs 309 digits, a point, 20 decimals and the end byte,
    // 331 in all, which fits the 400-byte buffer.
    places = std::min(places, 20);
  }
  char buffer[400];
  // Written without its sign, so that grouping counts digits only and the sign can go in front of
  // the dollar: -1234.5 with "$9,999.99" goes "1234.50", "1,234.50", "$1,234.50", "-$1,234.50".
  std::snprintf(buffer, sizeof buffer, "%.*f", places, std::fabs(n));
  std::string written = buffer;
  if (picture.find(',') != std::string::npos) {
    const std::size_t point = written.find('.');
    const std::string integer = written.substr(0, point);
    std::string grouped;
    for (std::size_t i = 0; i < integer.size(); ++i) {
      // A comma goes in wherever a multiple of three digits remains: for 1234567 that is before
      // positions 1 and 4, giving "1,234,567".
      if (i > 0 && (integer.size() - i) % 3 == 0) grouped += ',';
      grouped += integer[i];
    }
    written = point == std::string::npos ? grouped : grouped + written.substr(point);
  }
  if (picture.find('$') != std::string::npos) written = "$" + written;
  if (n < 0) written = "-" + written;
  return text(std::move(written));
}

BuiltinResult builtin_parse(Interpreter& in, const Arguments& a, const std::string&) {
  VL_TRY(std::string picture, in.argument_text(a, 0));
  VL_TRY(std::string s, in.argument_text(a, 1));
  const std::string upper_picture = upper_copy(picture);
  // Only YY selects the date branch here, as parse_date cannot succeed without a year.
  if (upper_picture.find("YY") != std::string::npos) {
    const auto date = parse_date(s, picture);
    return date ? text(format_date(*date, kIsoPicture)) : Value::null();
  }
  std::string kept;
  for (const char c : s) {
    // Drops currency signs, grouping commas and spaces, so "$1,234.50" is read as 1234.5. The
    // number picture itself does not steer the reading.
    if ((c >= '0' && c <= '9') || c == '.' || c == '-') kept += c;
  }
  const auto n = text_to_number(kept);
  return n ? Value::of_number(*n) : Value::null();
}

}  // namespace detail

}  // namespace vl::js::formcalc
