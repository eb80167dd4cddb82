// Dates and times in the AF pattern letters (d m y H h M s t): reading
// typed text against a pattern and writing a value through one. Month and
// weekday names are English.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vl::forms::af {

struct DateTime {
  std::int32_t year = 2000;
  std::uint32_t month = 1;  // 1 to 12
  std::uint32_t day = 1;
  std::uint32_t hour = 0;  // 0 to 23
  std::uint32_t minute = 0;
  std::uint32_t second = 0;
  bool operator==(const DateTime&) const = default;
};

// The pattern's field letters in order (d m y H M s), weekday names left
// out, repeats of the previous letter dropped: "mm/dd/yyyy" gives "mdy".
std::string date_fields(std::string_view pattern);
// The typed text read against the pattern: numbers and month names taken
// in the order of its field letters, two-digit years completed (below 50
// as 20xx), am and pm applied; none when a number is missing or left over
// or the date or time does not exist.
std::optional<DateTime> parse_date(std::string_view text, std::string_view pattern);
std::string format_date(const DateTime& value, std::string_view pattern);
std::uint32_t days_in_month(std::int32_t year, std::uint32_t month);
// 0 (Sunday) to 6 (Saturday).
std::uint32_t weekday(std::int32_t year, std::uint32_t month, std::uint32_t day);

}  // namespace vl::forms::af
