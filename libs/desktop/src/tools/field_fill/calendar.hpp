// The month a date field's calendar shows: day numbers counted from
// 1970-01-01 in the proleptic Gregorian calendar, the grid of one month
// (blank cells before the 1st, whole weeks of seven), stepping a month
// back and on, and the month the calendar opens on.
#pragma once

#include <cstdint>
#include <string_view>

namespace vl::desktop::forms_ui {

struct YearMonth {
  std::int32_t year = 1970;
  std::uint32_t month = 1;  // 1 to 12
  bool operator==(const YearMonth&) const = default;
};

// Days since 1970-01-01 (negative before it); month 1 to 12.
std::int64_t days_from_civil(std::int64_t year, std::int64_t month, std::int64_t day);
// 0 (Sunday) to 6 (Saturday) of a day number; 1970-01-01 was a Thursday.
std::uint32_t weekday_of(std::int64_t day_number);

YearMonth previous_month(YearMonth shown);
YearMonth next_month(YearMonth shown);

struct MonthGrid {
  std::uint32_t leading_blanks = 0;  // the weekday of the 1st, Sunday 0
  std::uint32_t days = 0;
  std::uint32_t cells = 0;  // whole weeks
  std::uint32_t rows() const { return cells / 7; }
};
MonthGrid month_grid(YearMonth shown);

// The year and month of the text read with the field's date pattern, else
// today's.
YearMonth initial_view_month(std::string_view text, std::string_view pattern, YearMonth today);

// "January" to "December"; a month outside 1..12 is held to it.
std::string_view month_name(std::uint32_t month);

}  // namespace vl::desktop::forms_ui
