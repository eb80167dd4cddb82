/*
 * Tests how FormCalc values turn into text, numbers and truth. The first two tests call the
 * conversions directly, and the others run short scripts over a form, so they also cover how a
 * node's value is read.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "formcalc_run_support.hpp"
#include "js/formcalc/value.hpp"

namespace vl::js::formcalc {
namespace {

// Numbers are written with at most twelve decimals and no trailing zeros: 4e-13 rounds to "0" and
// loses its sign, and 0.1 + 0.2 becomes "0.3". 0.0001220703125 is exact in binary, so its
// thirteenth decimal is a true tie, and it goes to the even digit 2.
TEST(FormcalcValues, NumberToText) {
  const struct {
    double x;
    const char* text;
  } cases[] = {
      {3, "3"},
      {-2.5, "-2.5"},
      {0.1, "0.1"},
      {1.0 / 3, "0.333333333333"},
      {2.0 / 3, "0.666666666667"},
      {4e-13, "0"},
      {-4e-13, "0"},
      {1e-13, "0"},
      {-0.0, "0"},
      {1e15, "1000000000000000"},
      {999999999999999, "999999999999999"},
      {1e20, "100000000000000000000"},
      {0.0001220703125, "0.000122070312"},
      {123456.789, "123456.789000000004"},
      {0.1 + 0.2, "0.3"},
      {std::numeric_limits<double>::quiet_NaN(), "NaN"},
      {std::numeric_limits<double>::infinity(), "Infinity"},
      {-std::numeric_limits<double>::infinity(), "-Infinity"},
  };
  for (const auto& c : cases) EXPECT_EQ(number_to_text(c.x), c.text) << c.x;
}

// The longest number at the start counts and the rest is ignored: "1.2.3" gives 1.2 and "2e" gives
// 2. Leading blanks are skipped, the no-break space included.
TEST(FormcalcValues, TextToNumber) {
  const struct {
    const char* text;
    // Empty means no number, which must stay apart from 0: "abc" and the overflowing "1e999" are
    // empty, while "0x1F" is 0.
    std::optional<double> number;
  } cases[] = {
      {"42", 42},
      {"  -7.5kg", -7.5},
      {"+3", 3},
      {".5", 0.5},
      {"5.", 5},
      {"1.2.3", 1.2},
      {"1e3", 1000},
      {"2e", 2},
      {"1e-2x", 0.01},
      {"12abc", 12},
      {"1,234", 1},
      {"0x1F", 0},
      {"abc", {}},
      {"", {}},
      {"-", {}},
      {".", {}},
      {"e5", {}},
      {"1e999", {}},
      {" 5 ", 5},
      {"\xC2\xA0"
       "8",
       8},
  };
  for (const auto& c : cases) EXPECT_EQ(text_to_number(c.text), c.number) << c.text;
}

TEST(FormcalcValues, TruthAndNull) {
  // Conditions read values through is_true; the script's flag shows it.
  const struct {
    // Text is true when it reads as a number other than zero, so "0.01" is true while "-0" and
    // "abc" are false. NaN is false and infinity true. For Sub.Row[*].amount the result is that of
    // the first match.
    const char* script;
    const char* result;
  } cases[] = {
      {"if \"0.0\" then 1 else 0 endif", "0"},
      {"if \"-0\" then 1 else 0 endif", "0"},
      {"if \"0.01\" then 1 else 0 endif", "1"},
      {"if \" 5 \" then 1 else 0 endif", "1"},
      {"if \"abc\" then 1 else 0 endif", "0"},
      {"if \"\" then 1 else 0 endif", "0"},
      {"if nan then 1 else 0 endif", "0"},
      {"if infinity then 1 else 0 endif", "1"},
      {"if $host then 1 else 0 endif", "1"},
      {"if Empty then 1 else 0 endif", "0"},
      {"if Sub.Row.amount then 1 else 0 endif", "1"},
      {"$host", "host"},
      {"$host.foo.bar", ""},
      {"nan", "NaN"},
      {"Sub.Row[0].amount", "1"},
      {"Sub.Row[*].amount", "1"},
  };
  for (const auto& c : cases) EXPECT_EQ(testing::run_script(c.script), c.result) << c.script;
}

// The numeric mark decides the reading: "12.50" becomes 12.5 with it and stays "12.50" without it.
// Marked text that isn't a number is kept, so "N/A" has length 3 and the last line gives 1 + 3 =
// 4.
TEST(FormcalcValues, NodeValuesByNumericMark) {
  testing::TreeContext form;
  form.add(0, "num", NodeKind::Field, "12.50", true);
  form.add(0, "txt", NodeKind::Field, "12.50");
  form.add(0, "na", NodeKind::Field, "N/A", true);
  EXPECT_EQ(testing::run_over(form, "num"), "12.5");
  EXPECT_EQ(testing::run_over(form, "txt"), "12.50");
  EXPECT_EQ(testing::run_over(form, "na"), "N/A");
  EXPECT_EQ(testing::run_over(form, "hasvalue(num) + len(na)"), "4");
}

}  // namespace
}  // namespace vl::js::formcalc
