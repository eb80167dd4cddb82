// util.printf, util.printd and util.printx.
#include <gtest/gtest.h>

#include <cstdio>
#include <random>

#include "host/util_printf.hpp"
#include "script_runs.hpp"

namespace vl::js {
namespace {

using testing::result_of;

// Each row holds the argument list as script source. The digit after the comma flag picks the
// separators, as in GroupDigits below. A percent sign without a known conversion after it still
// takes an argument: '%-5d' with 3 prints the 3 and then the plain text "5d". Precision on %s
// counts characters, so '%.1s' keeps both bytes of the accented letter.
TEST(Util, Printf) {
  const struct {
    const char* call;
    const char* result;
  } table[] = {
      {"'%,0.2f', 1234.5", "1,234.50"},
      {"'%,2.2f', 1234.5", "1.234,50"},
      {"'%,3.3f', 1234567.891", "1234567,891"},
      {"'%.2f', 1234.5", "1234.50"},
      {"'%d', -3.9", "-3"},
      {"'%d', -0.5", "0"},
      {"'%+d', 5", "+5"},
      {"'% d', 5", " 5"},
      {"'%05d', -42", "-0042"},
      {"'%5d', -42", "  -42"},
      {"'%x', 255", "FF"},
      {"'%x', -1", "FFFFFFFFFFFFFFFF"},
      {"'%.2s', 'abc'", "ab"},
      {"'%s', null", ""},
      {"'%.0f', 0.5", "0"},
      {"'%.0f', 1.5", "2"},
      {"'%.0f', 2.5", "2"},
      {"'%d', NaN", "NaN"},
      {"'%f', Infinity", "inf"},
      {"'%+f', NaN", "+NaN"},
      {"'%-5d', 3", "35d"},
      {"'a %', 'b'", "a b"},
      {"'100%% %s', 'sure'", "100% sure"},
      {"'%s %s', 'one'", "one "},
      {"'%f', 0.1", "0.100000"},
      {"'%.1s', '\\u00e9t\\u00e9'", "\xC3\xA9"},
  };
  for (const auto& row : table) {
    EXPECT_EQ(result_of(std::string("util.printf(") + row.call + ")"), row.result) << row.call;
  }
  EXPECT_EQ(result_of("util.printf('%4097d', 1)"), "error: TypeError: util.printf width or precision exceeds 4096");
  EXPECT_EQ(result_of("util.printf('%.4097f', 1)"), "error: TypeError: util.printf width or precision exceeds 4096");
  // 4096 itself is accepted; the two refusals above are one past it, for the width and for the
  // precision.
  EXPECT_EQ(result_of("util.printf('%4096d', 1).length"), "4096");
  EXPECT_EQ(result_of("util.printf('%s', 'x'.repeat(1048577))"),
            "error: TypeError: util.printf output exceeds 1048576 bytes");
  EXPECT_EQ(result_of("util.printf('%s', 'x'.repeat(1048576)).length"), "1048576");
}

// The fixed notation against an independent exact decimal expansion of
// the same doubles (every double is a finite binary fraction), rounded
// half to even.
std::string exact_rounded(double value, unsigned precision) {
  // value = mantissa * 2^exponent, exactly.
  int exponent = 0;
  // For a value other than zero frexp gives a fraction from 0.5 up to but not including 1. Times
  // 2^53 that is a whole number, because a double has 53 significant bits, so the cast loses
  // nothing. The sign is dropped here, and the comparison below holds because fixed_decimal
  // returns none either.
  double fraction = std::frexp(std::fabs(value), &exponent);
  auto mantissa = static_cast<unsigned long long>(std::ldexp(fraction, 53));
  exponent -= 53;
  // Decimal digits of mantissa * 2^exponent * 10^precision, as a big number
  // in base 10, little end first.
  std::vector<int> digits;
  // Zero leaves the list empty; the padding further down then supplies its digits.
  for (unsigned long long m = mantissa; m; m /= 10) digits.push_back(static_cast<int>(m % 10));
  auto multiply = [&](int by) {
    int carry = 0;
    for (int& d : digits) {
      int v = d * by + carry;
      d = v % 10;
      carry = v / 10;
    }
    while (carry) digits.push_back(carry % 10), carry /= 10;
  };
  for (unsigned i = 0; i < precision; ++i) multiply(10);
  // Runs only for magnitudes of 2^53 and more, which have no fraction bits.
  for (int i = 0; i < exponent; ++i) multiply(2);
  // Dividing by 2^-exponent: multiply by 5^-exponent and drop as many
  // decimal digits, keeping what is dropped to round.
  int shift = 0;
  // 1/8 shows the idea: 5^3 is 125, and dropping three decimal digits divides by 10^3, which gives
  // 0.125.
  for (int i = 0; i < -exponent; ++i) multiply(5), ++shift;
  // With fewer digits than the shift, nothing is kept and the dropped part is padded with zeros at
  // its high end. Digits {5} with a shift of 3 mean 0.005, so the top dropped digit must read 0,
  // not 5.
  std::vector<int> kept(digits.begin() + std::min<std::size_t>(shift, digits.size()), digits.end());
  std::vector<int> dropped(digits.begin(), digits.begin() + std::min<std::size_t>(shift, digits.size()));
  while (dropped.size() < static_cast<std::size_t>(shift)) dropped.push_back(0);
  // Compare the dropped part with one half (5 followed by zeros).
  int comparison = 0;
  // The highest dropped digit decides unless it is 5. Then one digit other than zero below it
  // makes the part more than a half, and none makes it an exact tie.
  if (!dropped.empty()) {
    comparison = dropped.back() > 5 ? 1 : dropped.back() < 5 ? -1 : 0;
    for (std::size_t i = 0; comparison == 0 && i + 1 < dropped.size(); ++i) comparison = dropped[i] ? 1 : 0;
  }
  // On a tie 1.5 goes up to 2 and 2.5 stays at 2. For 0.5 nothing is kept, which counts as the
  // even digit 0.
  const bool odd = !kept.empty() && kept[0] % 2;
  if (comparison > 0 || (comparison == 0 && !dropped.empty() && odd)) {
    // Carries through trailing nines: 999 becomes 000 and gains a leading 1. An empty list, as for
    // 0.7 at precision 0, takes the same branch and becomes 1.
    std::size_t i = 0;
    for (; i < kept.size() && kept[i] == 9; ++i) kept[i] = 0;
    if (i == kept.size())
      kept.push_back(1);
    else
      ++kept[i];
  }
  while (kept.size() <= precision) kept.push_back(0);
  std::string text;
  // The list has at least precision + 1 digits by now, so a digit stands before the point: 0.05 at
  // precision 2 is {5, 0, 0} and prints as "0.05".
  for (std::size_t i = kept.size(); i-- > 0;) {
    text += static_cast<char>('0' + kept[i]);
    if (i == precision && precision > 0) text += '.';
  }
  return text;
}

TEST(Util, FixedNotationIsTheExactValueRoundedHalfToEven) {
  // The fixed seed gives the same values on every run, so a failure can be repeated.
  std::mt19937_64 random(52);
  std::uniform_real_distribution<double> scale(-8, 12);
  for (int i = 0; i < 2000; ++i) {
    const double value = std::pow(10.0, scale(random)) * (random() % 2 ? 1 : -1);
    const unsigned precision = static_cast<unsigned>(random() % 8);
    ASSERT_EQ(detail::fixed_decimal(value, precision), exact_rounded(value, precision)) << value << " " << precision;
  }
  // Random values rarely hit an exact tie, so these are listed. 0.125 at two digits goes down to
  // 0.12 and 0.375 up to 0.38. 1e15 + 0.5 is still exact in a double.
  for (double tie : {0.5, 1.5, 2.5, 0.125, 0.375, 1e15 + 0.5}) {
    EXPECT_EQ(detail::fixed_decimal(tie, tie == 0.125 || tie == 0.375 ? 2 : 0),
              exact_rounded(tie, tie == 0.125 || tie == 0.375 ? 2 : 0));
  }
}

// Styles 0 and 2 group the digits by threes, 1 and 3 do not; 2 and 3 write a comma as the decimal
// mark.
TEST(Util, GroupDigits) {
  EXPECT_EQ(detail::group_digits("1234567.891", 0), "1,234,567.891");
  EXPECT_EQ(detail::group_digits("1234567.891", 2), "1.234.567,891");
  EXPECT_EQ(detail::group_digits("1234567.891", 3), "1234567,891");
  EXPECT_EQ(detail::group_digits("1234567.891", 1), "1234567.891");
  EXPECT_EQ(detail::group_digits("123", 0), "123");
}

TEST(Util, Printd) {
  const std::string date = "new Date(2024, 0, 5, 13, 30, 5)";
  const struct {
    std::string format;
    const char* result;
  } table[] = {
      {"0", "D:20240105133005"},  {"1", "2024.01.05 13:30:05"},
      {"2", "1/5/24 1:30:05 pm"}, {"'dddd, mmmm d, yyyy'", "Friday, January 5, 2024"},
      {"'ddd mmm'", "Fri Jan"},   {"'HHH'", "13"},
      {"'\\\\d\\\\'", "d\\"},     {"'yy-m-dd'", "24-1-05"},
  };
  for (const auto& row : table) {
    EXPECT_EQ(result_of("util.printd(" + row.format + ", " + date + ")"), row.result) << row.format;
  }
  // MM after the hour gives minutes, while mm in the table above gives the month. Hour 0 shows as
  // 12 am.
  EXPECT_EQ(result_of("util.printd('h:MM tt', new Date(2024, 0, 5, 0, 15))"), "12:15 am");
  EXPECT_EQ(result_of("util.printd('t', new Date(2024, 0, 5, 0, 15))"), "a");
  EXPECT_EQ(result_of("util.printd('yyyy', new Date(NaN))"), "error: TypeError: invalid date");
  EXPECT_EQ(result_of("util.printd('yyyy', 5)"), "error: TypeError: util.printd needs a Date");
  // An object that merely has a member called getFullYear does not pass for a Date.
  EXPECT_EQ(result_of("util.printd('yyyy', { getFullYear: 1 })"), "error: TypeError: util.printd needs a Date");
}

// Source characters that do not fit a mask position are skipped: '9*' on 'x12y' passes over the x,
// takes 1, and the star copies the rest. Case marks stay in force until the next one, and upper
// case may lengthen the text, as the sharp s becomes SS. An escaped 9 prints itself and leaves the
// source alone.
TEST(Util, Printx) {
  // The question mark mask is written in pieces because two question marks followed by a hyphen or
  // a quote would form a trigraph.
  const struct {
    const char* call;
    const char* result;
  } table[] = {
      {"'(999) 999-9999', '5551234567'", "(555) 123-4567"},
      {"'>AAA', 'a1b2c3'", "ABC"},
      {"'9*', 'x12y'", "12y"},
      {"'\\\\9', '5'", "9"},
      {"'?"
       "?-?"
       "?', 'abc'",
       "ab-c"},
      {"'>?<?=?', 'aBc'", "Abc"},
      {"'>*', 'stra\\u00dfe'", "STRASSE"},
      {"'XX', '-\\u00e9\\u0661'", "\xC3\xA9\xD9\xA1"},
  };
  for (const auto& row : table) {
    EXPECT_EQ(result_of(std::string("util.printx(") + row.call + ")"), row.result) << row.call;
  }
}

}  // namespace
}  // namespace vl::js
