/*
 * Pins the text forms of numbers, colours, escaped strings and number lists, in the writing and
 * the parsing direction, and the lookups in the annotation tables. The cases share no state, so
 * each stands alone and can run in any order.
 */
#include "formats.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "xfdf/tables.hpp"

namespace vl::xfdf::detail {
namespace {

TEST(Formats, NumbersKeepFourDecimals) {
  const std::pair<double, const char*> cases[] = {
      {12.5, "12.5"},  // trailing zeros trimmed
      {3, "3"},        // and the point
      {100, "100"},    // zeros before the point stay
      {1.23456, "1.2346"},
      {0.00004, "0"},
      {-0.00004, "0"},  // no "-0"
      {-2.5, "-2.5"},
  };
  for (const auto& [value, text] : cases) EXPECT_EQ(format_number(value), text) << value;
}

TEST(Formats, ColoursFromGreyRgbAndCmyk) {
  EXPECT_EQ(format_color({1, 0.5, 0}), "#FF8000");  // 127.5 rounds up
  // Four components are read as CMYK: black ink alone gives zero in all three RGB channels.
  EXPECT_EQ(format_color({0, 0, 0, 1}), "#000000");
  EXPECT_EQ(format_color({0.5}), "#808080");
  EXPECT_EQ(format_color({2, -1, 0.5}), "#FF0080");  // clamped
  // Neither no components nor two make a colour, so the result is empty rather than a default
  // black.
  EXPECT_EQ(format_color({}), std::nullopt);
  EXPECT_EQ(format_color({0.5, 0.5}), std::nullopt);
}

TEST(Formats, EscapingDropsWhatXmlCannotCarry) {
  EXPECT_EQ(xml_escape("a<b & \"c\" 'd'>"), "a&lt;b &amp; &quot;c&quot; 'd'&gt;");
  // A literal CR before LF would be folded into the LF by an XML reader, so it is written as a
  // character reference.
  EXPECT_EQ(xml_escape("one\r\ntwo\tthree"), "one&#13;\ntwo\tthree");
  EXPECT_EQ(xml_escape("bell\x07"), "bell");
  EXPECT_EQ(xml_escape("x\xEF\xBF\xBEy\xEF\xBF\xBFz"), "xyz");  // U+FFFE, U+FFFF
  EXPECT_EQ(xml_escape("\xC3\xA9"), "\xC3\xA9");
}

TEST(Formats, NumberListsDropNonNumbers) {
  EXPECT_EQ(parse_numbers("1,2;3 4\t5"), (std::vector<double>{1, 2, 3, 4, 5}));
  EXPECT_EQ(parse_numbers("1,,x,2"), (std::vector<double>{1, 2}));
  EXPECT_EQ(parse_numbers("1 inf nan 1e999 2"), (std::vector<double>{1, 2}));  // never stored as 0
  // A single number must start at once, while in a list the space is a separator.
  EXPECT_EQ(parse_number(" 1"), std::nullopt);
  EXPECT_EQ(parse_number("1.5"), 1.5);
}

TEST(Formats, ColoursParsedFromHex) {
  // 0x80 is 128, so a grey of 0.5 written as 80 comes back as 128/255, about 0.502.
  EXPECT_EQ(parse_color("#FF8000"), (std::array<double, 3>{1, 128 / 255.0, 0}));
  EXPECT_EQ(parse_color("FF8000"), parse_color("#FF8000"));
  EXPECT_EQ(parse_color(" ##ff8000 "), parse_color("#FF8000"));
  EXPECT_EQ(parse_color("#F80"), std::nullopt);
  EXPECT_EQ(parse_color("#GG0000"), std::nullopt);
}

TEST(Tables, KindsAndFlags) {
  EXPECT_EQ(kAnnotKinds.size(), 17u);
  EXPECT_EQ(kAnnotFlags.size(), 9u);
  EXPECT_EQ(kind_of_element("Highlight")->subtype, "Highlight");
  EXPECT_EQ(kind_of_subtype("highlight"), std::nullopt);  // subtypes compare exactly
  EXPECT_EQ(kind_of_subtype("Popup"), std::nullopt);
  EXPECT_EQ(kind_of_subtype("Redact")->element, "redact");
}

}  // namespace
}  // namespace vl::xfdf::detail
