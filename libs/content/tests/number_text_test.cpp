#include "content/number_text.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "content/content.hpp"

namespace vl::content {
namespace {

TEST(NumberText, ThreeDecimalsTrimmedNeverNegativeZero) {
  constexpr double kInf = std::numeric_limits<double>::infinity();
  constexpr double kNan = std::numeric_limits<double>::quiet_NaN();
  const struct {
    double value;
    const char* text;
  } rows[] = {
      {1.5, "1.5"},                                   // trailing zeros go
      {2, "2"},                                       // and then the point
      {0.12345, "0.123"},                             // three decimals at most
      {12.34567, "12.346"},                           // rounded to nearest
      {100, "100"},                                   // zeros before the point stay
      {-0.0004, "0"},                                 // below the threshold: never "-0"
      {0.0004999, "0"},                               // just below the threshold
      {0.0005, "0.001"},                              // the threshold itself is kept
      {-0.0005, "-0.001"},                            // and keeps its sign
      {-2.25, "-2.25"},                               // negative values keep their sign
      {-0.0, "0"},                                    // negative zero
      {1e20, "100000000000000000000"},                // no exponent, ever
      {kInf, "0"},                                    // a hostile "1e999" never reaches content as "inf"
      {-kInf, "0"},                                   // nor as "-inf"
      {kNan, "0"},                                    // nor "nan" / "-nan"
      {std::numeric_limits<double>::max(), nullptr},  // checked below: digits only
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.value);
    const std::string text = format_number(row.value);
    if (row.text != nullptr) {
      EXPECT_EQ(text, row.text);
    } else {
      EXPECT_EQ(text.find_first_not_of("0123456789"), std::string::npos) << text;
      EXPECT_EQ(text.size(), 309u);
    }
  }
}

TEST(NumberText, OtherPlacesRoundTheSameWay) {
  constexpr double kInf = std::numeric_limits<double>::infinity();
  const struct {
    double value;
    int decimals;
    const char* text;
  } rows[] = {
      {2.345678, 2, "2.35"},
      {12.5, 2, "12.5"},
      {-0.001, 2, "0"},
      {kInf, 2, "0"},
      {0.12345, 4, "0.1235"},
      {-0.00004, 4, "0"},
      {0.00005, 4, "0.0001"},
      {2.5, 0, "2"},
      {3.5, 0, "4"},
      {-0.4, 0, "0"},
      {1e20, 0, "100000000000000000000"},
      {1.23456789, 9, "1.234568"},  // more than six places is six
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(::testing::Message() << row.value << " to " << row.decimals);
    EXPECT_EQ(format_number(row.value, row.decimals), row.text);
  }
}

TEST(NumberText, EveryTextReadsBackAsOneNumberOperand) {
  const double values[] = {0.333333,
                           -7.0,
                           1e-9,
                           123456.789,
                           std::numeric_limits<double>::infinity(),
                           -std::numeric_limits<double>::quiet_NaN(),
                           5e300};
  for (const double v : values) {
    std::string text;
    append_number(text, v);
    const std::string stream = text + " w";
    const Content parsed = parse(base::as_bytes(stream));
    ASSERT_EQ(parsed.operations.size(), 1u) << text;
    EXPECT_EQ(parsed.dropped, 0u) << text;
    ASSERT_EQ(parsed.operations[0].operands().size(), 1u) << text;
    EXPECT_TRUE(parsed.operations[0].number(0).has_value()) << text;
  }
}

}  // namespace
}  // namespace vl::content
