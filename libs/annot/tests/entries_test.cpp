// The entries an appearance is drawn from: colours, widths, dashes,
// opacity, number lists and their shape checks.
#include "appearance/entries.hpp"

#include <gtest/gtest.h>

#include "appearance/color.hpp"
#include "test_support.hpp"

namespace vl::annot::appearance {
namespace {

using test::dict_of;

TEST(ReadColor, CasesByElementCount) {
  using K = ColorEntry::Kind;
  const struct {
    const char* dict;
    K kind;
    Rgb rgb;
  } rows[] = {
      {"<< >>", K::None, {}},                       // absent
      {"<< /C [] >>", K::None, {}},                 // empty: no colour
      {"<< /C [0.5] >>", K::Rgb, {0.5, 0.5, 0.5}},  // grey
      {"<< /C [1 0 0] >>", K::Rgb, {1, 0, 0}},      // RGB
      {"<< /C [0 0 0 1] >>", K::Rgb, {0, 0, 0}},    // CMYK black
      {"<< /C [0 1 1 0] >>", K::Rgb, {1, 0, 0}},    // CMYK red
      {"<< /C [2 0 0] >>", K::Rgb, {2, 0, 0}},      // not clamped
      {"<< /C [1 0] >>", K::Invalid, {}},           // two numbers
      {"<< /C [1 0 0 0 0] >>", K::Invalid, {}},     // five numbers
      {"<< /C [1 0 /Red] >>", K::Invalid, {}},      // a name spoils it
      {"<< /C /Red >>", K::Invalid, {}},            // not an array
      {"<< /C 7 0 R >>", K::Invalid, {}},           // references are not followed
      {"<< /C [1 0 "
       "999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999"
       "999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999"
       "99999999999999999999999999999999999999999999999999999999999999999999999999999999999999999.0] >>",
       K::Invalid,
       {}},  // a component past the double range reads as infinite: unusable
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.dict);
    const ColorEntry entry = read_color(dict_of(row.dict), "C");
    EXPECT_EQ(entry.kind, row.kind);
    if (row.kind == K::Rgb) {
      EXPECT_EQ(entry.rgb, row.rgb);
    }
  }
}

TEST(ColorText, ComponentsAsGivenWithOperator) {
  EXPECT_EQ(fill_color({1, 0.82, 0}), "1 0.82 0 rg\n");
  EXPECT_EQ(stroke_color({2, -0.0001, 0.33333}), "2 0 0.333 RG\n");
}

TEST(BorderWidth, BsThenBorderThenOne) {
  const struct {
    const char* dict;
    double width;
  } rows[] = {
      {"<< >>", 1},                                     // default
      {"<< /BS << /W 0 >> >>", 0},                      // zero kept
      {"<< /BS << /W 2.5 >> /Border [0 0 7] >>", 2.5},  // BS wins
      {"<< /BS << /W -3 >> >>", 0},                     // never negative
      {"<< /BS << /S /D >> /Border [0 0 4] >>", 4},     // BS without W falls through
      {"<< /Border [0 0 2] >>", 2},                     // third number
      {"<< /Border [0 0] >>", 1},                       // too short
      {"<< /Border [0 0 2 [3]] >>", 1},                 // not a list of numbers
      {"<< /BS 4 0 R >>", 1},                           // a reference counts as absent
      {"<< /BS << /W 1e400 >> >>", 0},                  // not finite: no width
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.dict);
    EXPECT_EQ(border_width(dict_of(row.dict)), row.width);
  }
}

TEST(DashPattern, OnlyForDashedBorderStyle) {
  const struct {
    const char* dict;
    const char* text;
  } rows[] = {
      {"<< >>", ""},                                     // no BS
      {"<< /BS << /S /S >> >>", ""},                     // solid
      {"<< /BS << /S /D >> >>", "[3] 0 d\n"},            // no D: [3]
      {"<< /BS << /S /D /D [] >> >>", "[3] 0 d\n"},      // empty
      {"<< /BS << /S /D /D [3 -1] >> >>", "[3] 0 d\n"},  // a negative number
      {"<< /BS << /S /D /D [4 2.5] >> >>", "[4 2.5] 0 d\n"},
      {"<< /BS << /S /D /D [4 /X] >> >>", "[3] 0 d\n"},  // not all numbers
      {"<< /Border [0 0 1 [5 5]] >>", ""},               // Border dashes are not read
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.dict);
    EXPECT_EQ(dash_pattern(dict_of(row.dict)), row.text);
  }
}

TEST(Opacity, ClampedNumberOrOne) {
  const struct {
    const char* dict;
    double value;
  } rows[] = {
      {"<< >>", 1},            // absent
      {"<< /CA 0.5 >>", 0.5},  // kept
      {"<< /CA 1.5 >>", 1},    // clamped
      {"<< /CA -2 >>", 0},     // clamped
      {"<< /CA /Half >>", 1},  // not a number
      {"<< /CA 0 >>", 0},      // integer
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.dict);
    EXPECT_EQ(opacity(dict_of(row.dict)), row.value);
  }
}

TEST(NumberList, EveryElementMustBeANumber) {
  EXPECT_EQ(number_list(dict_of("<< /Rect [0 0 10.5 10] >>"), "Rect"), (std::vector<double>{0, 0, 10.5, 10}));
  EXPECT_EQ(number_list(dict_of("<< /Rect [0 0 10 /X] >>"), "Rect"), std::nullopt);
  EXPECT_EQ(number_list(dict_of("<< /Rect 3 0 R >>"), "Rect"), std::nullopt);
  EXPECT_EQ(number_list(dict_of("<< >>"), "Rect"), std::nullopt);
  EXPECT_EQ(number_list(dict_of("<< /Rect [] >>"), "Rect"), std::vector<double>{});
}

TEST(InteriorColor, FallsBackWhenAbsentOrUnusable) {
  const Rgb fallback{0, 0, 1};
  EXPECT_EQ(interior_color(dict_of("<< /IC [1 0 0] >>"), fallback), (Rgb{1, 0, 0}));
  EXPECT_EQ(interior_color(dict_of("<< /IC [1 0] >>"), fallback), fallback);
  EXPECT_EQ(interior_color(dict_of("<< /IC [] >>"), fallback), fallback);
  EXPECT_EQ(interior_color(dict_of("<< >>"), std::nullopt), std::nullopt);
}

}  // namespace
}  // namespace vl::annot::appearance
