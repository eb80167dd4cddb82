// Dates as FormCalc counts them: whole days from 1 January 1900 as day 1, in
// the proleptic Gregorian calendar, and the D/M/Y pictures that read and
// write them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vl::js::formcalc {

struct CivilDate {
  std::int64_t year = 1900;
  int month = 1;  // 1 to 12
  int day = 1;    // 1 to 31; past the month's end runs into the next
  bool operator==(const CivilDate&) const = default;
};

std::int64_t date_to_days(const CivilDate& date);
CivilDate days_to_date(std::int64_t days);

// Runs of D, M and Y (either case) are fields, everything else literal.
std::optional<CivilDate> parse_date(std::string_view text, std::string_view picture);
// As parse_date's fields, and runs of E the weekday: E its number (Sunday
// 1), EEE its short name, EEEE its name.
std::string format_date(const CivilDate& date, std::string_view picture);

}  // namespace vl::js::formcalc
