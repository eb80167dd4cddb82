/*
 * Runs short FormCalc scripts and compares the text each one ends with, or its message after
 * "error: ", with an expected string. The tests are mostly tables of Case rows that expect_all
 * goes through. To show which arguments a built-in leaves unevaluated, trapped puts a function in
 * front of the script that throws when called. A few checks look at the list of names or call the
 * date formatter directly.
 */
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "formcalc_run_support.hpp"
#include "js/formcalc/builtins.hpp"
#include "js/formcalc/dates.hpp"

namespace vl::js::formcalc {
namespace {

using testing::run_script;

struct Case {
  const char* script;
  const char* result;
};

// A failed row does not stop the others, and the script is printed to tell which row it was.
void expect_all(const std::vector<Case>& cases) {
  for (const auto& c : cases) EXPECT_EQ(run_script(c.script), c.result) << c.script;
}

// A script function whose call would show: it stops the run.
constexpr const char* kTrap = "func f() do throw \"f was called\" endfunc ";

std::string trapped(const char* script) { return run_script(std::string(kTrap) + script); }

TEST(FormcalcBuiltins, NamesAndLookup) {
  // The count and both end names pin the list, so adding or moving a built-in there means changing
  // these lines too.
  EXPECT_EQ(BUILTIN_NAMES.size(), 65u);
  EXPECT_EQ(BUILTIN_NAMES.front(), "abs");
  EXPECT_EQ(BUILTIN_NAMES.back(), "put");
  // Names match in any ASCII case, while the accented capital stays unfolded in the error. The
  // literals are split after the escape because C++ would otherwise read the "b" as another hex
  // digit. In the last row the script's own abs wins over the built-in.
  expect_all({
      {"ABS(-2) + Abs(-2) + abs(-2)", "6"},
      {"\xC3\x81"
       "bs(1)",
       "error: unknown function \xC3\x81"
       "bs"},
      {"nosuch(1)", "error: unknown function nosuch"},
      {"abs()", "0"},
      {"func abs(x) do 42 endfunc abs(-1)", "42"},
  });
  // Every listed name reaches its built-in, whatever it then answers.
  for (const auto name : BUILTIN_NAMES) {
    EXPECT_EQ(run_script(std::string(name) + "()").find("unknown function"), std::string::npos) << name;
  }
}

// Surplus arguments are never evaluated, choose evaluates only the value it picks, and the network
// functions fail before looking at theirs. The last row is the control: mod needs its first
// argument, so f runs and its exception shows that the trap works.
TEST(FormcalcBuiltins, LazyArguments) {
  const Case cases[] = {
      {"abs(1, f())", "1"},
      {"choose(1, 10, f())", "10"},
      {"Get(f(), 1)", "error: Get: network access is not available to form scripts"},
      {"post(f())", "error: post: network access is not available to form scripts"},
      {"put()", "error: put: network access is not available to form scripts"},
      {"exists(Nosuch, f())", "0"},
      {"ref(Total, f())", ""},
      {"within(5, 1, 10, f())", "1"},
      {"num2time(3723000, f())", "01:02:03"},
      {"isodate2num(\"1900-01-01\", f())", "1"},
      {"uuid(f()) <> \"\"", "1"},
      {"timefmt(f())", "HH:MM:SS"},
      {"mod(f(), 1)", "error: f was called"},
  };
  for (const auto& c : cases) EXPECT_EQ(trapped(c.script), c.result) << c.script;
}

// The result of mod takes the sign of the dividend. round takes halves away from zero and keeps at
// most 12 decimals; round(1.005, 2) is 1 because the nearest double lies just under 1.005.
// Aggregates skip null, so avg(1, null, 3) is 4 / 2, yet an empty string still counts. max and min
// pass over NaN unless nothing else is given.
TEST(FormcalcBuiltins, ArithmeticAndAggregates) {
  expect_all({
      {"mod(5, 0)", "error: division by zero"},
      {"mod(-7, 3)", "-1"},
      {"mod(7, -3)", "1"},
      {"mod(1, nan)", "NaN"},
      {"round(2.5)", "3"},
      {"round(-2.5)", "-3"},
      {"round(3.14159, 2)", "3.14"},
      {"round(1.005, 2)", "1"},
      {"round(1.23456789012345, 20)", "1.234567890123"},
      {"ceil(1.2) + floor(-1.2)", "0"},
      {"sum()", "0"},
      {"avg()", ""},
      {"max()", ""},
      {"min()", ""},
      {"avg(1, null, 3)", "2"},
      {"count(1, null, \"\")", "2"},
      {"count(Empty)", "0"},
      {"count(Sub)", "1"},
      {"sum(\"3 apples\", \"none\")", "3"},
      {"sum(Sub.Row[*].amount)", "6"},
      {"max(1, nan, 3)", "3"},
      {"min(nan, 2)", "2"},
      {"max(nan)", "NaN"},
  });
}

// choose counts from 1, cuts 2.9 to 2, and gives nothing outside its list. Text of blanks has no
// value, and null does not equal null in oneof. A variable declared inside eval stays visible to
// the script after it, and a syntax error there stops the script.
TEST(FormcalcBuiltins, Logical) {
  expect_all({
      {"choose(2, 10, 20, 30)", "20"},
      {"choose(2.9, 10, 20, 30)", "20"},
      {"choose(0, 10)", ""},
      {"choose(4, 10, 20, 30)", ""},
      {"hasvalue(0)", "1"},
      {"hasvalue(\"   \")", "0"},
      {"hasvalue(null)", "0"},
      {"hasvalue(Empty)", "0"},
      {"oneof(2, 1, 2, 3)", "1"},
      {"oneof(null, null)", "0"},
      {"oneof(2)", "0"},
      {"oneof(\"b\", \"a\", \"b\")", "1"},
      {"within(5, 1, 10)", "1"},
      {"within(0, 1, 10)", "0"},
      {"within(11, 1, 10)", "0"},
      {"within(\"b\", \"a\", \"c\")", "1"},
      {"ref(Name).name", "Name"},
      {"ref()", ""},
      {"eval(\"1 + 2\")", "3"},
      {"eval(\"\")", ""},
      {"eval(\"var q = 4\") q", "4"},
      {"eval(\"1 +\")", "error: line 1: unexpected end of line"},
  });
}

// A missing or unknown unit counts as inches. "1millimeters" is not read as mm, so it converts to
// 1 inch. Without a target unit the number stays as written: "2.54cm" gives 2.54.
TEST(FormcalcBuiltins, Units) {
  expect_all({
      {"unittype(\"1.5 inches\")", "in"},
      {"unittype(\"10mm\")", "mm"},
      {"unittype(\"12 PICA\")", "pc"},
      {"unittype(\"7 furlongs\")", "in"},
      {"unittype(\"5\")", "in"},
      {"unitvalue(\"72pt\", \"in\")", "1"},
      {"unitvalue(\"1in\", \"mm\")", "25.4"},
      {"unitvalue(\"10\")", "10"},
      {"unitvalue(\"1millimeters\", \"in\")", "1"},
      {"unitvalue(\"2.54cm\")", "2.54"},
  });
}

// Positions count from 1 and in characters, not bytes, so the two-byte "é" has length 1.
// Out-of-range positions are pulled in: substr from 0 starts at 1, and stuff at 9 in "abc"
// appends. replace goes left to right without overlap, which makes "aaa" into "ba". space stops at
// 1048576 characters.
TEST(FormcalcBuiltins, Text) {
  // str pads to ten places with no decimals unless told otherwise, fills with stars when the
  // number does not fit, and turns 2.5 into 2 where round gives 3. wordnum has no word above
  // Billion. decode leaves malformed escapes and "+" alone, replaces bytes that are not UTF-8 with
  // U+FFFD, and makes one pass, so "&amp;lt;" becomes "&lt;" and not "<".
  expect_all({
      {"at(\"abc\", \"\")", "0"},
      {"at(\"hello\", \"lo\")", "4"},
      {"at(\"\xC3\xA9lo\", \"lo\")", "2"},
      {"len(\"\xC3\xA9\")", "1"},
      {"left(\"abc\", -1)", ""},
      {"left(\"abc\", 9)", "abc"},
      {"right(\"abc\", 2)", "bc"},
      {"right(\"abc\", -2)", ""},
      {"substr(\"abcdef\", 2)", ""},
      {"substr(\"abcdef\", 0, 2)", "ab"},
      {"substr(\"abcdef\", 3, 2)", "cd"},
      {"stuff(\"abc\", 9, 1, \"X\")", "abcX"},
      {"stuff(\"abcdef\", 2, 99, \"X\")", "aX"},
      {"stuff(\"abcdef\", 2, 2)", "adef"},
      {"replace(\"abc\", \"\", \"x\")", "abc"},
      {"replace(\"aaa\", \"aa\", \"b\")", "ba"},
      {"replace(\"a-b-c\", \"-\")", "abc"},
      {"len(space(-3))", "0"},
      {"len(space(2000000))", "1048576"},
      {"concat(\"[\", str(3.14159), \"]\")", "[         3]"},
      {"concat(\"[\", str(3.14159, 6, 2), \"]\")", "[  3.14]"},
      {"str(123456, 3)", "***"},
      {"str(2.5, 1)", "2"},
      {"str(5, 0)", ""},
      {"str(-1.5, 4, 1)", "-1.5"},
      {"lower(\"\xCE\x9F\xCE\xA3\")", "\xCE\xBF\xCF\x82"},
      {"upper(\"stra\xC3\x9F"
       "e\")",
       "STRASSE"},
      {"ltrim(\"  a \")", "a "},
      {"rtrim(\"  a \")", "  a"},
      {"wordnum(0)", "Zero"},
      {"wordnum(1234567)", "One Million Two Hundred Thirty-Four Thousand Five Hundred Sixty-Seven"},
      {"wordnum(1.01, 2)", "One Dollar And 01 Cent"},
      {"wordnum(1234.5, 2)", "One Thousand Two Hundred Thirty-Four Dollars And 50 Cents"},
      {"wordnum(12.9)", "Twelve"},
      {"wordnum(100)", "One Hundred"},
      {"wordnum(-1)", ""},
      {"wordnum(1e12)", "One Thousand Billion"},
      {"encode(\"a b&c\")", "a%20b%26c"},
      {"encode(\"a b&c\", \"HTML\")", "a b&amp;c"},
      {"encode(\"<\"\"'>\", \"xml\")", "&lt;&quot;'&gt;"},
      {"encode(\"\xC3\xA9-_.~\")", "%C3%A9-_.~"},
      {"decode(\"%41%zz%4\")", "A%zz%4"},
      {"decode(\"%C3%A9+\")", "\xC3\xA9+"},
      {"decode(\"%FF\")", "\xEF\xBF\xBD"},
      {"decode(\"&amp;lt;\", \"html\")", "&lt;"},
  });
}

TEST(FormcalcBuiltins, UuidFollowsTheStepCount) {
  const std::string a = run_script("uuid()");
  EXPECT_TRUE(std::regex_match(a, std::regex("[0-9a-f]{32}"))) << a;
  // A fresh run of the same script repeats the value, so it is not random; two calls within one
  // run still differ.
  EXPECT_EQ(run_script("uuid()"), a);
  EXPECT_EQ(run_script("uuid() == uuid()"), "0");
}

// Day 1 is January 1, 1900, and 0 serves both for the day before and for a date that does not
// read. Two-digit years split at 50: 49 is 2049 and 50 is 1950. Days past the month's end roll
// over, so February 31, 2023 becomes March 3. Weekday numbers start with Sunday as 1, which makes
// a Tuesday 3.
TEST(FormcalcBuiltins, DaysAndPictures) {
  // Times are milliseconds: 3723000 is 3600 + 120 + 3 seconds, or 01:02:03, and 90000000 is 25
  // hours, which wraps to 01:00:00. Rows that read the clock can only test a bound.
  expect_all({
      {"date2num(\"1900-01-01\")", "1"},
      {"date2num(\"1970-01-01\")", "25568"},
      {"date2num(\"2000-03-01\")", "36585"},
      {"date2num(\"19000101\")", "1"},
      {"date2num(\"soon\")", "0"},
      {"num2date(date2num(\"03/15/49\", \"MM/DD/YY\"), \"YYYY-MM-DD\")", "2049-03-15"},
      {"num2date(date2num(\"03/15/50\", \"MM/DD/YY\"), \"YYYY-MM-DD\")", "1950-03-15"},
      {"num2date(date2num(\"2023-02-31\"), \"YYYY-MM-DD\")", "2023-03-03"},
      {"date2num(\"Mar 5, 2024\", \"MMM D, YYYY\") - date2num(\"2024-03-05\")", "0"},
      {"date2num(\"march 5, 2024\", \"MMM D, YYYY\") - date2num(\"2024-03-05\")", "0"},
      {"date2num(\"MARCH 5, 2024\", \"MMM D, YYYY\") - date2num(\"2024-03-05\")", "0"},
      {"date2num(\"Ma 5, 2024\", \"MMM D, YYYY\")", "0"},
      {"num2date(1)", "Jan 1, 1900"},
      {"num2date(1, \"YYYY-MM-DD\")", "1900-01-01"},
      {"num2date(0)", "Dec 31, 1899"},
      {"num2date(100000000)", ""},
      {"num2date(1, \"EEEE, MMMM D, YYYY\")", "Monday, January 1, 1900"},
      {"num2date(0, \"EEEE\")", "Sunday"},
      {"num2date(date2num(\"2026-12-29\"), \"EEE|EEEE|E\")", "Tue|Tuesday|3"},
      {"datefmt()", "MMM D, YYYY"},
      {"datefmt(1)", "M/D/YY"},
      {"datefmt(4.9)", "EEEE, MMMM D, YYYY"},
      {"datefmt(5)", "MMM D, YYYY"},
      {"localtimefmt()", "HH:MM:SS"},
      {"num2time(3723000)", "01:02:03"},
      {"num2time(90000000)", "01:00:00"},
      {"num2time(-1)", ""},
      {"time2num(\"01:02:03\")", "3723000"},
      {"time2num(\"1:2\")", "3720000"},
      {"time2num(\"2:x:5\")", "7500000"},
      {"format(\"$9,999.99\", -1234.567)", "-$1,234.57"},
      {"format(\"9.9\", 2.25)", "2.2"},
      {"format(\"YYYY/MM/DD\", \"2024-03-05\")", "2024/03/05"},
      {"format(\"YYYY/MM/DD\", 1)", "1900/01/01"},
      {"format(\"DD.MM.YYYY\", \"hello\")", "hello"},
      {"parse(\"$9,999.99\", \"$1,234.56\")", "1234.56"},
      {"parse(\"MM/DD/YYYY\", \"03/05/2024\")", "2024-03-05"},
      {"parse(\"999\", \"none\")", ""},
      {"date() > 45000", "1"},
      {"time() < 86400000", "1"},
  });
  // The sign takes one of the four year places. The two-digit year stays non-negative: -5 + 100 is
  // 95.
  EXPECT_EQ(format_date(CivilDate{-5, 1, 1}, "YYYY YY"), "-005 95");
}

// A rate of 0 gives plain sums, such as 100 * 12 for fv. Rates are per period: interest on 1000 at
// 0.01 is 10, which leaves 90 of a payment of 100 for principal. apr answers per year, 12 * 0.01 =
// 0.12, for the payment that pmt finds above. npv skips null without using up a period, so 110 /
// 1.1 + 121 / 1.21 is 200. Rounding hides floating-point noise in the last digits.
TEST(FormcalcBuiltins, Financial) {
  expect_all({
      {"fv(100, 0, 12)", "1200"},
      {"round(fv(100, 0.01, 12), 2)", "1268.25"},
      {"pv(100, 0, 12)", "1200"},
      {"round(pv(100, 0.01, 12), 2)", "1125.51"},
      {"pmt(1000, 0, 10)", "100"},
      {"round(pmt(1000, 0.01, 12), 2)", "88.85"},
      {"pmt(1000, 0.01, 0)", "error: Pmt needs a positive number of periods"},
      {"round(term(100, 0.01, 1268.25))", "12"},
      {"term(100, 0, 1000)", "error: Term needs positive arguments"},
      {"round(cterm(0.01, 2, 1), 2)", "69.66"},
      {"cterm(0, 2, 1)", "error: CTerm needs positive arguments"},
      {"round(rate(2, 1, 12), 4)", "0.0595"},
      {"rate(0, 1, 12)", "error: Rate needs positive arguments"},
      {"npv(0.1)", "0"},
      {"round(npv(0.1, 110), 9)", "100"},
      {"round(npv(0.1, 110, null, 121), 9)", "200"},
      {"ipmt(1000, 0.01, 100, 1, 1)", "10"},
      {"ppmt(1000, 0.01, 100, 1, 1)", "90"},
      {"ipmt(1000, 0.01, 100, 20000, 1)", "0"},
      {"round(apr(1000, 88.85, 12), 2)", "0.12"},
      {"apr(0, 1, 1)", "error: Apr needs positive arguments"},
  });
}

}  // namespace
}  // namespace vl::js::formcalc
