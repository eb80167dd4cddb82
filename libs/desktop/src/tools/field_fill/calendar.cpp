/*
 * Does calendar arithmetic on plain integers, with no clock or time zone involved. Month lengths
 * and weekdays both rest on days_from_civil, so leap years are settled in that one place.
 */
#include "calendar.hpp"

#include <algorithm>

#include "forms/af/date_format.hpp"

namespace vl::desktop::forms_ui {
namespace {

// C++ division rounds towards zero; this rounds down, so that -1 over 400 gives -1 and years
// before 0 fall in the right 400-year era.
std::int64_t floor_div(std::int64_t a, std::int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

}  // namespace

std::int64_t days_from_civil(std::int64_t year, std::int64_t month, std::int64_t day) {
  // Years are counted from March, which puts the leap day at the very end; January and February
  // belong to the year before.
  const std::int64_t y = month <= 2 ? year - 1 : year;
  const std::int64_t era = floor_div(y, 400);
  const std::int64_t year_of_era = y - era * 400;
  // The fraction gives the days before the month, counted from March: 0 for March, 31 for April,
  // 61 for May.
  const std::int64_t day_of_year = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
  const std::int64_t day_of_era = year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
  // An era of 400 years has 146097 days, and 719468 is the sum for 1970-01-01, which makes that
  // day 0.
  return era * 146097 + day_of_era - 719468;
}

std::uint32_t weekday_of(std::int64_t day_number) {
  // The remainder taken non-negative, so days before 1970 come out right.
  return static_cast<std::uint32_t>(((day_number + 4) % 7 + 7) % 7);
}

YearMonth previous_month(YearMonth shown) {
  return shown.month <= 1 ? YearMonth{shown.year - 1, 12} : YearMonth{shown.year, shown.month - 1};
}

YearMonth next_month(YearMonth shown) {
  return shown.month >= 12 ? YearMonth{shown.year + 1, 1} : YearMonth{shown.year, shown.month + 1};
}

MonthGrid month_grid(YearMonth shown) {
  const std::int64_t first = days_from_civil(shown.year, shown.month, 1);
  const YearMonth after = next_month(shown);
  MonthGrid grid;
  grid.leading_blanks = weekday_of(first);
  grid.days = static_cast<std::uint32_t>(days_from_civil(after.year, after.month, 1) - first);
  // Rounded up to whole weeks: 6 blanks and 31 days make 37, which becomes 42 cells.
  grid.cells = (grid.leading_blanks + grid.days + 6) / 7 * 7;
  return grid;
}

YearMonth initial_view_month(std::string_view text, std::string_view pattern, YearMonth today) {
  const std::optional<forms::af::DateTime> read = forms::af::parse_date(text, pattern);
  return read ? YearMonth{read->year, read->month} : today;
}

std::string_view month_name(std::uint32_t month) {
  static constexpr std::string_view kNames[] = {"January", "February", "March",     "April",   "May",      "June",
                                                "July",    "August",   "September", "October", "November", "December"};
  return kNames[std::clamp<std::uint32_t>(month, 1, 12) - 1];
}

}  // namespace vl::desktop::forms_ui
