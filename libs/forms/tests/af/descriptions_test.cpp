/*
 * Tests the translation between field scripts and typed descriptions of formats, ranges and
 * calculations, in both directions. The parse functions return nothing for a script they do not
 * recognise, and the writing functions return nothing when there is no description to write. Later
 * tests join the two halves by parsing what was just written, so a change to the written text must
 * be matched in the parser.
 */
#include "forms/af/descriptions.hpp"

#include <gtest/gtest.h>

namespace vl::forms::af {
namespace {

using formats::Number;

// The first three script arguments fill the last three members of Number: decimals, separator
// style and negative style. In the clamping row -1 becomes 0, 300 becomes 255 and the text "2"
// reads as 2.
TEST(AfDescriptions, FormatScripts) {
  struct Row {
    const char* script;
    std::optional<Format> expected;
  };
  // Numbered formats are cut to whole numbers, so 2.9 picks entry 2. Past the end, dates at 14 and
  // times at 4 give nothing, whereas special format 7 is held at 3. In the two rows with two calls
  // the number format is expected although its call stands second in the text.
  const Row rows[] = {
      {"AFNumber_Format(2, 0, 0, 0, \"\xE2\x82\xAC\", true);", Number{"\xE2\x82\xAC", true, 2, 0, 0}},
      {"AFNumber_Format(2,0,0,0,\"\",false)", Number{"", false, 2, 0, 0}},
      // Counts are clamped and cut; a missing currency is empty and before.
      {"AFNumber_Format(-1, 300, \"2\")", Number{"", true, 0, 255, 2}},
      {"AFPercent_Format(1, 4)", formats::Percent{1, 4}},
      {"AFDate_FormatEx(\"mm/dd/yyyy\");", formats::Date{"mm/dd/yyyy"}},
      {"AFDate_FormatEx(1)", formats::Date{"1"}},
      {"AFDate_FormatEx(true)", std::nullopt},
      {"AFDate_Format(2.9)", formats::Date{"mm/dd/yy"}},
      {"AFDate_Format(13)", formats::Date{"m/d/yy HH:MM"}},
      {"AFDate_Format(14)", std::nullopt},
      {"AFTime_Format(3)", formats::Time{"h:MM:ss tt"}},
      {"AFTime_Format(4)", std::nullopt},
      {"AFTime_FormatEx(\"HH:MM\")", formats::Time{"HH:MM"}},
      {"AFSpecial_Format(7)", formats::Special{3}},
      {"AFSpecial_KeystrokeEx(\"999-A\")", formats::Mask{"999-A"}},
      // The first call found decides, even when its arguments do not fit.
      {"AFTime_Format(9); AFNumber_Format(1)", Number{"", true, 1, 0, 0}},
      {"AFDate_FormatEx(false); AFNumber_Format(1)", Number{"", true, 1, 0, 0}},
      // Keystroke calls alone, other names and spaced calls are not formats.
      {"AFNumber_Keystroke(2, 0, 0, 0, \"\", true)", std::nullopt},
      {"myAFNumber_Format(2, 0)", std::nullopt},
      {"AFNumber_Format (2)", std::nullopt},
      {"AFNumber_Format(event.value)", std::nullopt},
  };
  for (const Row& row : rows) EXPECT_EQ(parse_format_script(row.script), row.expected) << row.script;
}

TEST(AfDescriptions, RangeAndCalculationScripts) {
  // Arguments go in pairs, a switch and then its bound. A bound whose switch is off is left out,
  // whatever its number.
  EXPECT_EQ(parse_range_script("AFRange_Validate(true, 0, false, 100);"), (Range{0, std::nullopt}));
  EXPECT_EQ(parse_range_script("AFRange_Validate(1, \"5\", 0, 0)"), (Range{5, std::nullopt}));
  // A switched-on bound that does not read as a number is left out too, and the other bound still
  // counts.
  EXPECT_EQ(parse_range_script("AFRange_Validate(true, \"x\", true, 9)"), (Range{std::nullopt, 9}));
  // A call without arguments is a range with no bounds, which is not the same as a script without
  // the call: that one gives nothing.
  EXPECT_EQ(parse_range_script("AFRange_Validate()"), (Range{}));
  EXPECT_EQ(parse_range_script("event.rc = true;"), std::nullopt);

  using calculations::Notation;
  using calculations::Simple;
  struct Row {
    const char* script;
    std::optional<Calculation> expected;
  };
  // Names in a single string are split at commas, trimmed, and dropped when empty, so 'a, b,,c '
  // gives three. In an array the number 2 becomes the name "2" and true is skipped. Operation
  // codes are case-sensitive, and a missing or numeric name list makes the whole call unreadable.
  const Row rows[] = {
      {"AFSimple_Calculate(\"SUM\", 'a, b,,c ')", Simple{CalcOp::Sum, {"a", "b", "c"}}},
      {"AFSimple_Calculate(\"AVG\", new Array(\"a\", 2, true))", Simple{CalcOp::Average, {"a", "2"}}},
      {"AFSimple_Calculate(\"MAX\", [])", Simple{CalcOp::Maximum, {}}},
      {"AFSimple_Calculate(\"sum\", \"a\")", std::nullopt},
      {"AFSimple_Calculate(\"SUM\", 5)", std::nullopt},
      {"AFSimple_Calculate(\"SUM\")", std::nullopt},
      // The notation's comment with the code that computes it, however
      // spaced; the comment alone, or another script after it, is no
      // notation: its code is what runs.
      {"/** BVCALC  a+b*2  EVCALC **/ event.value = AFMakeNumber(getField(\"a\").value) + "
       "AFMakeNumber(getField(\"b\").value) * 2;",
       Notation{"a+b*2"}},
      {"/** BVCALC a+b*2 EVCALC **/event.value=AFMakeNumber(getField(\"a\").value)+"
       "AFMakeNumber(getField(\"b\").value)*2;",
       Notation{"a+b*2"}},
      {"/** BVCALC  a+b*2  EVCALC **/", std::nullopt},
      {"/** BVCALC a + b EVCALC **/ event.value = AFMakeNumber(0);", std::nullopt},
      {"EVCALC BVCALC a EVCALC", std::nullopt},
      {"var x = 1;", std::nullopt},
  };
  for (const Row& row : rows) EXPECT_EQ(parse_calculation_script(row.script), row.expected) << row.script;
}

TEST(AfDescriptions, WrittenScripts) {
  // The pair holds the format script first and the keystroke script second.
  EXPECT_EQ(format_scripts(Number{"$", true, 2, 0, 0}),
            (std::pair<std::string, std::string>{"AFNumber_Format(2, 0, 0, 0, \"$\", true);",
                                                 "AFNumber_Keystroke(2, 0, 0, 0, \"$\", true);"}));
  // A mask has no format script of its own; it lives in the keystroke script alone.
  EXPECT_EQ(format_scripts(formats::Mask{"99"}),
            (std::pair<std::string, std::string>{"", "AFSpecial_KeystrokeEx(\"99\");"}));
  EXPECT_EQ(format_scripts(formats::None{}), std::nullopt);
  // A missing bound is written as false with a 0 in its place, which keeps the argument positions
  // fixed.
  EXPECT_EQ(range_script(Range{0, std::nullopt}), "AFRange_Validate(true, 0, false, 0);");
  EXPECT_EQ(range_script(Range{-2.5, 10}), "AFRange_Validate(true, -2.5, true, 10);");
  EXPECT_EQ(range_script(std::nullopt), std::nullopt);
  EXPECT_EQ(calculation_script(calculations::Simple{CalcOp::Sum, {"a", "b"}}),
            "AFSimple_Calculate(\"SUM\", new Array(\"a\", \"b\"));");
  EXPECT_EQ(calculation_script(calculations::Notation{"Price * Qty"}),
            "/** BVCALC Price * Qty EVCALC **/ event.value = AFMakeNumber(getField(\"Price\").value) * "
            "AFMakeNumber(getField(\"Qty\").value);");
  EXPECT_EQ(
      calculation_script(calculations::Notation{"(a\\ b - 1.5) / \"q\""}),
      "/** BVCALC (a\\ b - 1.5) / \"q\" EVCALC **/ event.value = ( AFMakeNumber(getField(\"a b\").value) - 1.5 ) / "
      "AFMakeNumber(getField(\"\\\"q\\\"\").value);");
  // What does not read as notation keeps its comment and computes nothing.
  EXPECT_EQ(calculation_script(calculations::Notation{"1.2.3 + a"}), "/** BVCALC 1.2.3 + a EVCALC **/");
  EXPECT_EQ(notation_code("a */ b"), std::nullopt);
  EXPECT_EQ(notation_code(" "), std::nullopt);
  EXPECT_EQ(calculation_script(calculations::None{}), std::nullopt);
  EXPECT_STREQ(calc_op_code(CalcOp::Product), "PRD");
  EXPECT_STREQ(calc_op_label(CalcOp::Product), "product (x)");
}

// Writes each description and parses the result, which must equal the start. The values are chosen
// to strain the text form: quotes and non-ASCII bytes in a currency, 255 decimals, and bounds such
// as -0.125 and 1e20.
TEST(AfDescriptions, WrittenScriptsReadBack) {
  const Format formats_written[] = {
      Number{"\xE2\x82\xAC \"x\"", false, 3, 4, 2},
      formats::Percent{2, 1},
      formats::Date{"dddd, mmmm d"},
      formats::Time{"h:MM tt"},
      formats::Special{2},
      formats::Number{"", true, 255, 0, 3},
  };
  for (const Format& format : formats_written) {
    const auto scripts = format_scripts(format);
    ASSERT_TRUE(scripts.has_value());
    EXPECT_EQ(parse_format_script(scripts->first), format) << scripts->first;
  }
  // A mask is read from its keystroke script.
  const auto mask = format_scripts(formats::Mask{"(999) A\\O"});
  // The format script is empty for a mask, so the second script of the pair is the one parsed.
  EXPECT_EQ(parse_format_script(mask->second), Format(formats::Mask{"(999) A\\O"}));
  for (const Range& range : {Range{}, Range{0, 100}, Range{std::nullopt, -0.125}, Range{1e20, std::nullopt}}) {
    EXPECT_EQ(parse_range_script(*range_script(range)), range);
  }
  // The name "a,b" survives because names are written as array elements, where a comma does not
  // split them.
  const Calculation calculations_written[] = {
      calculations::Simple{CalcOp::Minimum, {"a,b", "Total 2", "\xC3\xA9"}},
      calculations::Simple{CalcOp::Product, {}},
      calculations::Notation{"a\\ b * (c - 1)"},
  };
  for (const Calculation& c : calculations_written) EXPECT_EQ(parse_calculation_script(*calculation_script(c)), c);
  // The one inexact round trip: blanks around the notation are trimmed, while those inside it
  // stay.
  EXPECT_EQ(parse_calculation_script(*calculation_script(calculations::Notation{"  a + b "})),
            Calculation(calculations::Notation{"a + b"}));
}

}  // namespace
}  // namespace vl::forms::af
