/*
 * Tests what happens to a value between typing and storing, and how calculated fields get theirs.
 * commit_value normalises or refuses the text, validate_range checks its bounds, and calculate and
 * eval_notation work from other fields' texts. Those texts come through a ValueLookup, which
 * lookup_of builds from a fixed map so that no document is needed.
 */
#include "forms/af/evaluation.hpp"

#include <gtest/gtest.h>

#include <map>

namespace vl::forms::af {
namespace {

// Fields by name; a field listed with no texts has no value.
ValueLookup lookup_of(std::map<std::string, std::vector<std::string>> fields) {
  // The map is moved into the closure, since the returned function outlives this call. An unknown
  // field gives the same empty list as a field without a value.
  return [fields = std::move(fields)](std::string_view name) {
    const auto it = fields.find(std::string(name));
    return it == fields.end() ? std::vector<std::string>{} : it->second;
  };
}

std::string format_message(const std::string& name) {
  return "The value entered does not match the format of the field [ " + name + " ]";
}

TEST(AfEvaluation, CommitValue) {
  struct Row {
    Format format;
    const char* text;
    // When this is none, the commit must fail with exactly the message of the row.
    std::optional<std::string> stored;  // none: the message below
    std::string message;
  };
  const std::string date_message =
      "Invalid date/time: please ensure that the date/time exists. Field [ f ] should match format mm/dd/yyyy";
  // Numbers are stored in plain form, "$1,234.50" as 1234.5 and "(12)" as -12. Dates, special
  // formats and masks are checked but stored as typed, apart from blanks at the ends. Blank input
  // clears a number or a date, while a field without a format keeps even its blanks.
  const Row rows[] = {
      {formats::None{}, "  ", "  ", ""},
      {formats::Number{}, "  ", "", ""},
      {formats::Date{"mm/dd/yyyy"}, " ", "", ""},
      {formats::Number{}, "$1,234.50", "1234.5", ""},
      {formats::Number{}, "(12)", "-12", ""},
      {formats::Number{}, "abc", std::nullopt, format_message("f")},
      {formats::Percent{}, "12%", "12", ""},
      {formats::Date{"mm/dd/yyyy"}, " 2/28/2024 ", "2/28/2024", ""},
      {formats::Date{"mm/dd/yyyy"}, "2/30/2024", std::nullopt, date_message},
      {formats::Time{"HH:MM"}, "25:00", std::nullopt,
       "Invalid date/time: please ensure that the date/time exists. Field [ f ] should match format HH:MM"},
      {formats::Special{1}, "123456789", "123456789", ""},
      {formats::Special{0}, "1234", std::nullopt, format_message("f")},
      {formats::Special{2}, " 555.123.4567", "555.123.4567", ""},
      {formats::Mask{"AA-9"}, "ab5", "ab5", ""},
      {formats::Mask{"AA-9"}, "a55", std::nullopt, format_message("f")},
  };
  for (const Row& row : rows) {
    const auto result = commit_value(row.format, "f", row.text);
    if (row.stored) {
      // The check must come before value() is read. It ends the whole test when it fails, so later
      // rows do not run.
      ASSERT_TRUE(result.ok()) << row.text;
      EXPECT_EQ(result.value(), *row.stored) << row.text;
    } else {
      ASSERT_FALSE(result.ok()) << row.text;
      EXPECT_EQ(result.error(), row.message) << row.text;
    }
  }
}

TEST(AfEvaluation, ValidateRange) {
  const Range both{0, 100};
  EXPECT_EQ(validate_range(both, "150"),
            "Invalid value: must be greater than or equal to 0 and less than or equal to 100.");
  // Both bounds are inclusive, and -0 passes a lower bound of 0.
  EXPECT_EQ(validate_range(both, "100"), std::nullopt);
  EXPECT_EQ(validate_range(both, "-0"), std::nullopt);
  // Text that does not read as a number, or is blank, is let through: the range judges numbers and
  // leaves the form of the text to commit_value.
  EXPECT_EQ(validate_range(both, "abc"), std::nullopt);
  EXPECT_EQ(validate_range(both, " "), std::nullopt);
  EXPECT_EQ(validate_range(Range{2.5, std::nullopt}, "1"), "Invalid value: must be greater than or equal to 2.5.");
  EXPECT_EQ(validate_range(Range{std::nullopt, -1}, "0"), "Invalid value: must be less than or equal to -1.");
  EXPECT_EQ(validate_range(Range{}, "1e300"), std::nullopt);
  EXPECT_EQ(validate_range(std::nullopt, "1"), std::nullopt);
}

TEST(AfEvaluation, SimpleCalculations) {
  // "none" has no value, while "abc" has one that is not a number. The difference decides the
  // averages below.
  const auto values = lookup_of({{"four", {"4"}},
                                 {"none", {}},
                                 {"eight", {"8"}},
                                 {"abc", {"abc"}},
                                 {"three", {"3"}},
                                 {"list", {"1", "2", "$3.50"}}});
  using calculations::Simple;
  struct Row {
    Simple calculation;
    std::string expected;
  };
  // Fields without a value are skipped: (4 + 8) / 2 is 6, but with abc counted as 0 it is (4 + 0 +
  // 8) / 3, or 4. Each text of a field counts, so list gives 1 + 2 + 3.5, and adding four makes
  // 10.5. With nothing to work on a product is 1 and the other operations shown give 0.
  const Row rows[] = {
      {{CalcOp::Average, {"four", "none", "eight"}}, "6"},
      {{CalcOp::Average, {"four", "abc", "eight"}}, "4"},  // abc counts as 0
      {{CalcOp::Minimum, {"none", "missing"}}, "0"},
      {{CalcOp::Maximum, {}}, "0"},
      {{CalcOp::Product, {"none"}}, "1"},
      {{CalcOp::Product, {"three", "abc"}}, "0"},
      {{CalcOp::Sum, {"list", "four"}}, "10.5"},
      {{CalcOp::Sum, {}}, "0"},
      {{CalcOp::Maximum, {"three", "eight", "four"}}, "8"},
  };
  for (const Row& row : rows) EXPECT_EQ(calculate(row.calculation, values), row.expected);
  EXPECT_EQ(calculate(calculations::None{}, values), std::nullopt);
}

TEST(AfEvaluation, FieldNotation) {
  const auto values = lookup_of({{"a", {"1.5"}}, {"b", {}}, {"Total 2", {"10"}}, {"a-b", {"7"}}, {"w", {"x"}}});
  struct Row {
    std::string expression;
    std::optional<double> expected;
  };
  const Row rows[] = {
      {"2 * (a + b)", 3},
      {"a / 0", std::nullopt},
      {"-(-a)", 1.5},
      {"+a", std::nullopt},
      {"(a + b", std::nullopt},
      {"a b", std::nullopt},
      {"1.2.3", std::nullopt},
      {"Total\\ 2 - a\\-b", 3},
      {"w + 1", 1},  // a value that does not read counts as 0
      {"unknown * 2", 0},
      {"1 - 2 - 3", -4},
      {"8 / 2 / 2", 2},
      {"2 + 3 * 4", 14},
      {".5*4", 2},
      {"", std::nullopt},
      {std::string(64, '(') + "1" + std::string(64, ')'), 1},
      {std::string(65, '(') + "1" + std::string(65, ')'), std::nullopt},
      {std::string(65, '-') + "1", std::nullopt},
      {std::string(100'000, '(') + "1", std::nullopt},
  };
  for (const Row& row : rows) EXPECT_EQ(eval_notation(row.expression, values), row.expected) << row.expression;
  EXPECT_EQ(calculate(calculations::Notation{"a * 2"}, values), "3");
  // b has no value and counts as 0, so this is a division by zero and gives no result rather than
  // an infinite one.
  EXPECT_EQ(calculate(calculations::Notation{"a / b"}, values), std::nullopt);
}

}  // namespace
}  // namespace vl::forms::af
