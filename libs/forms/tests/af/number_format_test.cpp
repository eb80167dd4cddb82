/*
 * Fixes how numbers are read from typed text and written back, plainly or in a display format,
 * along with the masks used for digits and letters. parse_number and format_number are tested
 * alone first; the format_value table at the end then combines numbers, percentages, special
 * formats, masks and dates as a field would show them.
 */
#include "forms/af/number_format.hpp"

#include <gtest/gtest.h>

namespace vl::forms::af {
namespace {

TEST(AfNumbers, ParseNumber) {
  struct Row {
    const char* text;
    std::optional<double> expected;
  };
  // With both marks present the last one is the decimal mark, so "1.234,56" is 1234.56. A lone
  // comma before exactly three digits groups thousands, "1,234", and otherwise marks decimals,
  // "1,5". Badly grouped text such as "1,234,5" fails, and so does anything not finite: "inf", or
  // 1e999, which overflows a double.
  const Row rows[] = {
      {" $ 1 234,50 ", 1234.5},  // spaces dropped, then a decimal comma
      {"(1,234.00)", -1234},
      {"12%", 12},
      {"\xE2\x82\xAC"
       "5",
       5},
      {"-7", -7},
      {"(5", 5},  // a lone parenthesis is dropped, not a negative
      {"1.234,56", 1234.56},
      {"1,234", 1234},
      {"12,345,678", 12345678},
      {"1,5", 1.5},
      {"12,3456", 12.3456},
      {"1'000", 1000},
      {"1e3", 1000},
      {"", std::nullopt},
      {"$", std::nullopt},
      {"()", std::nullopt},
      {"1,234,5", std::nullopt},
      {"1.234.567", std::nullopt},
      {"inf", std::nullopt},
      {"1e999", std::nullopt},
      {"abc", std::nullopt},
  };
  for (const Row& row : rows) EXPECT_EQ(parse_number(row.text), row.expected) << row.text;
}

TEST(AfNumbers, FormatNumberStylesAndRounding) {
  struct Row {
    double value;
    std::uint8_t decimals;
    std::uint8_t separator;
    const char* expected;
  };
  // The sign is left to the caller, which may show it as a minus or as parentheses. The value
  // 0.125 with two decimals scales to 12.5, rounds up to 13 and is written 0.13.
  const Row rows[] = {
      {1234567.891, 2, 0, "1,234,567.89"},
      {1234567.891, 2, 1, "1234567.89"},
      {1234567.891, 2, 2, "1.234.567,89"},
      {1234567.891, 2, 3, "1234567,89"},
      {1234567.891, 2, 4, "1'234'567.89"},
      {1234567.891, 2, 9, "1,234,567.89"},  // unknown styles act as 0
      {2.5, 0, 0, "3"},                     // halves away from zero
      {-2.5, 0, 0, "3"},                    // the sign is not written
      {0.125, 2, 0, "0.13"},
      {1234567, 0, 0, "1,234,567"},
      {1234.5, 2, 4, "1'234.50"},
      {999, 0, 0, "999"},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(format_number(row.value, row.decimals, row.separator), row.expected) << row.value;
  }
  // A magnitude too large to scale by the decimals is written unrounded,
  // not as inf.
  const std::string huge = format_number(1e300, 20, 1);
  // 1e300 times 10 to the 20th would pass the largest double, about 1.8e308, so scaling cannot be
  // used for this value.
  EXPECT_EQ(huge.find("inf"), std::string::npos);
  EXPECT_EQ(huge.substr(0, 4), "1000");
  EXPECT_EQ(group_digits("1234567", ","), "1,234,567");
  EXPECT_EQ(group_digits("123", ","), "123");
}

TEST(AfNumbers, NumberText) {
  // Stored text is plain decimal without an exponent, for 1e-7 as for 2e15, and keeps enough
  // digits to read back as the same double. Minus zero loses its sign.
  EXPECT_EQ(number_text(2.5), "2.5");
  EXPECT_EQ(number_text(2.0), "2");
  EXPECT_EQ(number_text(-0.0), "0");
  EXPECT_EQ(number_text(1234.5), "1234.5");
  EXPECT_EQ(number_text(0.1 + 0.2), "0.30000000000000004");
  EXPECT_EQ(number_text(2e15), "2000000000000000");
  EXPECT_EQ(number_text(1e-7), "0.0000001");
}

TEST(AfNumbers, Masks) {
  struct Row {
    const char* mask;
    const char* text;
    std::optional<std::string> expected;
  };
  // In a mask 9 takes a digit and A a letter, where a two-byte letter counts as one character.
  // Punctuation and spaces in the input are passed over, so "555.123.4567" fills the phone mask.
  // One digit too few, or input left over, gives nothing.
  const Row rows[] = {
      {"(999) 999-9999", "555.123.4567", "(555) 123-4567"},
      {"(999) 999-9999", "555123456", std::nullopt},
      {"99999", "12345-6789", std::nullopt},  // input left over
      {"A9-O-X", "b2 c d", "b2-c-d"},
      {"A", "5", std::nullopt},
      {"9", "\xC3\xA9", std::nullopt},
      {"A", "\xC3\xA9", "\xC3\xA9"},
      {"AB", "x", "xB"},  // B is a literal
  };
  for (const Row& row : rows) EXPECT_EQ(apply_mask(row.mask, row.text), row.expected) << row.mask << " " << row.text;
}

TEST(AfNumbers, FormatValue) {
  using formats::Number;
  struct Row {
    Format format;
    const char* value;
    const char* shown;
  };
  // Negative styles 0 and 1 put a minus before the currency, 2 and 3 use parentheses. The sign
  // comes from the value before rounding, so -0.001 shows as -$0.00. Percent multiplies by 100,
  // turning 0.125 into 12.5%. Special format 200 acts as 3, and nine digits pick the longer form
  // under format 1. A value that does not fit its format is shown as it stands, like the phone
  // number with nine digits.
  const Row rows[] = {
      {Number{"$", true, 2, 0, 0}, "1234.5", "$1,234.50"},
      {Number{"$", true, 2, 0, 1}, "-1234.5", "-$1,234.50"},
      {Number{"$", true, 2, 0, 2}, "-1234.5", "($1,234.50)"},
      {Number{"$", true, 2, 0, 3}, "-1234.5", "($1,234.50)"},
      {Number{"$", true, 2, 0, 0}, "-0.001", "-$0.00"},
      {Number{"\xE2\x82\xAC", false, 0, 0, 0}, "1234.4", "1,234\xE2\x82\xAC"},
      {Number{"", true, 2, 0, 0}, "abc", "abc"},
      {Number{"", true, 2, 0, 0}, "", ""},
      {formats::Percent{1, 0}, "0.125", "12.5%"},
      {formats::Percent{2, 0}, "12", "1,200.00%"},
      {formats::Percent{0, 0}, "-0.5", "-50%"},
      {formats::Percent{2, 0}, "abc", "abc"},
      {formats::Special{2}, "555.123.4567", "(555) 123-4567"},
      {formats::Special{2}, "555123456", "555123456"},
      {formats::Special{0}, "12345-6789", "12345-6789"},
      {formats::Special{1}, "123456789", "12345-6789"},
      {formats::Special{200}, "123456789", "123-45-6789"},
      {formats::Mask{"99-99"}, "1234", "12-34"},
      {formats::Date{"mmm d, yyyy"}, "3/5/2024", "Mar 5, 2024"},
      {formats::Date{"mm/dd/yyyy"}, "2/30/2024", "2/30/2024"},
      {formats::Time{"h:MM tt"}, "13:05", "1:05 pm"},
      {formats::None{}, " as typed ", " as typed "},
  };
  for (const Row& row : rows) EXPECT_EQ(format_value(row.format, row.value), row.shown) << row.value;
}

}  // namespace
}  // namespace vl::forms::af
