#include "cos/pdf_date.hpp"

#include <cstdio>

namespace vl::cos::writer {

namespace {

constexpr std::int64_t kSecondsPerDay = 86400;

// Floor division: times before 1970 land on the previous day.
std::int64_t floor_div(std::int64_t a, std::int64_t b) {
  const std::int64_t q = a / b;
  return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

struct CivilDate {
  std::int64_t year;
  unsigned month;
  unsigned day;
};

// Days since 1970-01-01 to a proleptic Gregorian date. Eras of 146097 days
// start on 1 March, so the leap day falls at the end of a shifted year.
CivilDate civil_from_days(std::int64_t days) {
  days += 719468;
  const std::int64_t era = floor_div(days, 146097);
  const std::int64_t doe = days - era * 146097;                                    // [0, 146096]
  const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;  // [0, 399]
  const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);                // [0, 365]
  const std::int64_t mp = (5 * doy + 2) / 153;                                     // [0, 11]
  const auto day = static_cast<unsigned>(doy - (153 * mp + 2) / 5 + 1);
  const auto month = static_cast<unsigned>(mp < 10 ? mp + 3 : mp - 9);
  const std::int64_t year = yoe + era * 400 + (month <= 2 ? 1 : 0);
  return {year, month, day};
}

}  // namespace

std::string pdf_date(std::int64_t seconds) {
  const std::int64_t days = floor_div(seconds, kSecondsPerDay);
  const std::int64_t rest = seconds - days * kSecondsPerDay;  // [0, 86399]
  const CivilDate date = civil_from_days(days);
  char buf[64];
  const int n = std::snprintf(buf, sizeof buf, "D:%04lld%02u%02u%02lld%02lld%02lldZ", static_cast<long long>(date.year),
                              date.month, date.day, static_cast<long long>(rest / 3600),
                              static_cast<long long>(rest / 60 % 60), static_cast<long long>(rest % 60));
  return std::string(buf, static_cast<std::size_t>(n));
}

}  // namespace vl::cos::writer
