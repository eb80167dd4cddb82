/*
 * Covers reading, writing and checking dates by pattern. The tables fix what parse_date accepts
 * and fills in, how format_date spells each part, and the calendar arithmetic, and a last test
 * feeds the output of format_date back into parse_date.
 */
#include "forms/af/date_format.hpp"

#include <gtest/gtest.h>

namespace vl::forms::af {
namespace {

DateTime date(std::int32_t y, std::uint32_t m, std::uint32_t d, std::uint32_t hh = 0, std::uint32_t mm = 0,
              std::uint32_t ss = 0) {
  return DateTime{y, m, d, hh, mm, ss};
}
// 1 January 2000 is the date expected from parse_date when the pattern has no date part; in the
// same way "7/4" gets the year 2000.
DateTime time_of(std::uint32_t hh, std::uint32_t mm) { return date(2000, 1, 1, hh, mm); }

// The result has one letter per field in pattern order, with m for month and M for minute. Both h
// and H give H, while weekday names and am/pm marks give nothing.
TEST(AfDates, FieldLetters) {
  EXPECT_EQ(date_fields("mm/dd/yyyy"), "mdy");
  EXPECT_EQ(date_fields("h:MM tt"), "HM");
  EXPECT_EQ(date_fields("dddd, mmmm d, yyyy"), "mdy");
  EXPECT_EQ(date_fields("ddd mmm dd yy HH:MM:ss"), "mdyHMs");
}

TEST(AfDates, ParseDate) {
  struct Row {
    const char* text;
    const char* pattern;
    std::optional<DateTime> expected;
  };
  // Separators are loose and month names need at least three letters, so "mar" reads and "ma"
  // fails. Two-digit years up to 49 fall in the 2000s and 50 in the 1900s. "12:30 am" becomes hour
  // 0, "1:05 pm" becomes 13, and "13:00 pm" stays 13. Missing minutes count as 0, but a number
  // left over, as in "12/31/2024 5", fails the whole text.
  const Row rows[] = {
      {"2/29/2024", "m/d/yyyy", date(2024, 2, 29)},
      {"2/29/2023", "m/d/yyyy", std::nullopt},
      {"4/31/24", "m/d/yy", std::nullopt},
      {"March 5, 2024", "mmm d, yyyy", date(2024, 3, 5)},
      {"mar 5 2024", "mmm d, yyyy", date(2024, 3, 5)},
      {"MARCH 5 2024", "mmm d, yyyy", date(2024, 3, 5)},
      {"Tuesday, March 5, 2024", "mmm d, yyyy", date(2024, 3, 5)},
      {"ma 5 2024", "mmm d, yyyy", std::nullopt},
      {"Jan5 2024", "mmm d, yyyy", date(2024, 1, 5)},
      {"7/4", "m/d", date(2000, 7, 4)},
      {"12:30 am", "h:MM tt", time_of(0, 30)},
      {"12:30 pm", "h:MM tt", time_of(12, 30)},
      {"1:05 pm", "h:MM tt", time_of(13, 5)},
      {"7p", "h tt", time_of(19, 0)},
      {"13:00 pm", "h:MM tt", time_of(13, 0)},
      {"25:00", "HH:MM", std::nullopt},
      {"10:75", "HH:MM", std::nullopt},
      {"10", "HH:MM", time_of(10, 0)},
      {"1/2/3", "yy-mm-dd", date(2001, 2, 3)},
      {"1/2/49", "m/d/yy", date(2049, 1, 2)},
      {"1/2/50", "m/d/yy", date(1950, 1, 2)},
      {"1/2/100", "m/d/yyyy", date(100, 1, 2)},
      {"12/31/2024 5", "mm/dd/yyyy", std::nullopt},
      {"1/2/99999999999", "m/d/yyyy", std::nullopt},  // too long for 32 bits: ignored, so the year is missing
      {"1/2/3000000000", "m/d/yyyy", std::nullopt},   // does not fit a signed year
      {"   ", "m/d", std::nullopt},
  };
  for (const Row& row : rows) EXPECT_EQ(parse_date(row.text, row.pattern), row.expected) << row.text;
}

TEST(AfDates, FormatDate) {
  const DateTime v = date(2024, 3, 5, 13, 7, 9);
  EXPECT_EQ(format_date(v, "dddd, mmmm d, yyyy h:MM:ss tt"), "Tuesday, March 5, 2024 1:07:09 pm");
  EXPECT_EQ(format_date(v, "ddd mmm dd yy HH:MM t"), "Tue Mar 05 24 13:07 p");
  EXPECT_EQ(format_date(date(5, 1, 1), "yyyy"), "0005");
  EXPECT_EQ(format_date(date(5, 1, 1), "yy"), "05");
  EXPECT_EQ(format_date(time_of(0, 0), "hh tt"), "12 am");
  // Month 13 has no name, so its number is written instead.
  EXPECT_EQ(format_date(date(2024, 13, 1), "mmm"), "13");
  EXPECT_EQ(format_date(v, "m/d/yy -- x"), "3/5/24 -- x");
}

TEST(AfDates, CalendarHelpers) {
  EXPECT_EQ(days_in_month(2024, 2), 29u);
  // 1900 divides by 100 but not by 400, so it is no leap year; 2000 divides by 400 and is one.
  EXPECT_EQ(days_in_month(1900, 2), 28u);
  EXPECT_EQ(days_in_month(2000, 2), 29u);
  EXPECT_EQ(days_in_month(2023, 4), 30u);
  EXPECT_EQ(days_in_month(2023, 12), 31u);
  // Weekdays count from Sunday as 0.
  EXPECT_EQ(weekday(2024, 3, 5), 2u);  // Tuesday
  EXPECT_EQ(weekday(2000, 1, 1), 6u);  // Saturday
  EXPECT_EQ(weekday(1970, 1, 1), 4u);  // Thursday
}

// Every built-in pattern writes a date that reads back as itself (to the
// precision the pattern keeps).
TEST(AfDates, BuiltInPatternsReadWhatTheyWrite) {
  const DateTime v = date(2024, 11, 23, 21, 45, 0);
  for (const std::string pattern : {"mm/dd/yyyy", "m/d/yy h:MM tt", "m/d/yy HH:MM", "mmmm d, yyyy", "d-mmm-yy",
                                    "yy-mm-dd", "HH:MM:ss", "h:MM:ss tt"}) {
    const auto back = parse_date(format_date(v, pattern), pattern);
    ASSERT_TRUE(back.has_value()) << pattern;
    // The texts are compared, not the dates, since a pattern may drop parts: "HH:MM:ss" reads back
    // as 21:45:00 on 1 January 2000, not on 23 November 2024.
    EXPECT_EQ(format_date(*back, pattern), format_date(v, pattern)) << pattern;
  }
}

}  // namespace
}  // namespace vl::forms::af
