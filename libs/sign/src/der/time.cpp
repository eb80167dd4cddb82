/*
 * Converts calendar times to and from Unix seconds, shifts them, and reads and prints them. Both
 * conversions count years from March 1, so a leap day ends its year and needs no special case. A
 * shift goes through Unix seconds and back, which is also how the zone offset of a PDF date is
 * taken out to leave UTC.
 */
#include <charconv>
#include <cstdio>
#include <limits>

#include "sign/der_time.hpp"

namespace vl::sign::der {
namespace {

// Rounds toward negative infinity, where C++ division truncates toward zero: -1 / 86400 gives 0,
// but the floor is -1, which puts the second before the epoch at 23:59:59 of the previous day.
std::int64_t floor_div(std::int64_t a, std::int64_t b) {
  std::int64_t q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}

// Digits of a PDF date field; nothing when present but not a number,
// the default when missing.
std::optional<std::int64_t> pdf_field(std::string_view s, std::size_t at, std::size_t width, std::int64_t fallback,
                                      bool& bad) {
  if (at + width > s.size()) return fallback;
  std::string_view digits = s.substr(at, width);
  if (!digits.empty() && digits[0] == '+') digits.remove_prefix(1);
  std::uint32_t v = 0;
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), v);
  if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size()) {
    bad = true;
    return std::nullopt;
  }
  return v;
}

std::int64_t offset_part(std::string_view s, std::size_t at) {
  bool bad = false;
  // The value may be dereferenced once bad is false, since the one path that returns nothing also
  // sets bad.
  const auto v = pdf_field(s, at, 2, 0, bad);
  return bad ? 0 : *v;
}

}  // namespace

std::int64_t Time::to_unix() const {
  const std::int64_t m = month;
  const std::int64_t y = static_cast<std::int64_t>(year) - (m <= 2 ? 1 : 0);
  const std::int64_t era = floor_div(y, 400);
  const std::int64_t yoe = y - 400 * era;
  const std::int64_t mp = m <= 2 ? m + 9 : m - 3;
  const std::int64_t doy = floor_div(153 * mp + 2, 5) + static_cast<std::int64_t>(day) - 1;
  const std::int64_t doe = 365 * yoe + floor_div(yoe, 4) - floor_div(yoe, 100) + doy;
  // For 1970-01-01, y is 1969, era 4, yoe 369 and doy 306, so doe is 135080 and days is 584388 +
  // 135080 - 719468 = 0.
  const std::int64_t days = 146097 * era + doe - 719468;
  return 86400 * days + 3600 * static_cast<std::int64_t>(hour) + 60 * static_cast<std::int64_t>(minute) + second;
}

Time Time::from_unix(std::int64_t seconds) {
  const std::int64_t days = floor_div(seconds, 86400);
  const std::int64_t sod = seconds - days * 86400;
  const std::int64_t z = days + 719468;
  const std::int64_t era = floor_div(z, 146097);
  const std::int64_t doe = z - 146097 * era;
  // The leap days passed so far are taken out before dividing by 365; otherwise the last days of a
  // 400-year era would land in a year too late.
  const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const std::int64_t mp = (5 * doy + 2) / 153;
  const std::int64_t d = doy - (153 * mp + 2) / 5 + 1;
  const std::int64_t m = mp < 10 ? mp + 3 : mp - 9;
  const std::int64_t y = yoe + 400 * era + (m <= 2 ? 1 : 0);
  Time t;
  t.year = static_cast<std::uint32_t>(y);
  t.month = static_cast<std::uint32_t>(m);
  t.day = static_cast<std::uint32_t>(d);
  t.hour = static_cast<std::uint32_t>(sod / 3600);
  t.minute = static_cast<std::uint32_t>(sod % 3600 / 60);
  t.second = static_cast<std::uint32_t>(sod % 60);
  return t;
}

Time Time::add_seconds(std::int64_t seconds) const {
  std::int64_t sum = 0;
  if (__builtin_add_overflow(to_unix(), seconds, &sum))
    sum = seconds > 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
  return from_unix(sum);
}

std::optional<Time> Time::from_pdf_date(std::string_view text) {
  if (text.starts_with("D:")) text.remove_prefix(2);
  bool bad = false;
  const auto year = pdf_field(text, 0, 4, 0, bad);
  const auto month = pdf_field(text, 4, 2, 1, bad);
  const auto day = pdf_field(text, 6, 2, 1, bad);
  const auto hour = pdf_field(text, 8, 2, 0, bad);
  const auto minute = pdf_field(text, 10, 2, 0, bad);
  const auto second = pdf_field(text, 12, 2, 0, bad);
  // bad is tested first because a field that set it is empty. Year 0 is also the fallback, so text
  // too short for a year ends here.
  if (bad || *year == 0) return std::nullopt;
  Time t{static_cast<std::uint32_t>(*year), static_cast<std::uint32_t>(*month),  static_cast<std::uint32_t>(*day),
         static_cast<std::uint32_t>(*hour), static_cast<std::uint32_t>(*minute), static_cast<std::uint32_t>(*second)};
  if (text.size() <= 14) return t;
  const std::string_view zone = text.substr(14);
  // For "+05'30" the hours are at 1 and the minutes at 4, past the separator: 19800 seconds. A
  // zone ahead of UTC is subtracted.
  const std::int64_t offset = offset_part(zone, 1) * 3600 + offset_part(zone, 4) * 60;
  if (zone[0] == '+') return t.add_seconds(-offset);
  if (zone[0] == '-') return t.add_seconds(offset);
  return t;
}

std::string Time::fmt() const {
  char buf[80];
  std::snprintf(buf, sizeof buf, "%04u.%02u.%02u %02u:%02u:%02u UTC", year, month, day, hour, minute, second);
  return buf;
}

}  // namespace vl::sign::der
