// Default appearance strings and text boxes.
#include <gtest/gtest.h>

#include <string>

#include "annot/appearance.hpp"
#include "test_support.hpp"

namespace vl::annot::appearance {
namespace {

using test::appearance_content;
using test::dict_of;

TEST(DefaultAppearance, ColourAndSizeFromTheLastOperators) {
  const struct {
    const char* da;
    Rgb color;
    double size;
  } rows[] = {
      {"", {0, 0, 0}, 12},                                // defaults
      {"/Helv 0 Tf 0 g", {0, 0, 0}, 12},                  // a zero size is ignored
      {"/Helv 9 Tf 1 0 0 rg", {1, 0, 0}, 9},              // red, 9
      {"0.5 g 0 0 1 rg", {0, 0, 1}, 12},                  // the later operator wins
      {"0 0 1 rg 0.5 g", {0.5, 0.5, 0.5}, 12},            // grey last
      {"1 0 rg", {0, 0, 0}, 12},                          // two operands: unchanged
      {"/Helv 600 Tf 2 -1 0.5 rg", {1, 0, 0.5}, 400},     // clamped and capped
      {"0 0 1 k", {0, 0, 0}, 12},                         // CMYK is not read
      {"1 0 0 RG 0.5 G", {0, 0, 0}, 12},                  // nor stroke colours
      {"1 x 0 rg /F 10 Tf", {0, 0, 0}, 10},               // an unparsed operand keeps the colour
      {"+.5 5. 1e-1 rg /F -3 Tf", {0.5, 1, 0.1}, 12},     // number syntax; a negative size is ignored
      {"/F inf Tf -Infinity g", {0, 0, 0}, 400},          // infinities clamp and cap
      {"/F 1e999 Tf 1e-999 g", {0, 0, 0}, 400},           // overflow reads as infinite, underflow as 0
      {"nan 1 1 rg /F NaN Tf", {0, 0, 0}, 12},            // not a number: unparsed
      {"/F\t14\nTf\r0.2\xc2\xa0g", {0.2, 0.2, 0.2}, 14},  // any white space separates, no-break too
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.da);
    cos::Dictionary annot;
    annot.set("DA", cos::Object(cos::PdfString::literal(std::string_view(row.da))));
    const DefaultAppearance da = parse_default_appearance(annot);
    EXPECT_EQ(da.color, row.color);
    EXPECT_EQ(da.size, row.size);
  }
  // Not a string: defaults.
  EXPECT_EQ(parse_default_appearance(dict_of("<< /DA /Helv >>")).size, 12);
  EXPECT_EQ(parse_default_appearance(dict_of("<< /DA 4 0 R >>")).size, 12);
}

TEST(FreeText, BoxBorderTextAndBaselines) {
  // No border, no background: text inset by 2; baselines 50 − 2 − 9 = 39,
  // then every 12; the line at −9 is still written, the one at −21 not.
  const std::optional<std::string> c = appearance_content(
      "<< /Subtype /FreeText /Rect [0 0 200 50] /DA (/Helv 10 Tf 1 0 0 rg) "
      "/Contents (one\\ntwo\\nthree\\nfour\\nfive\\nsix) >>");
  ASSERT_TRUE(c.has_value());
  EXPECT_EQ(*c,
            "0 0 200 50 re W n\nBT\n/Helv 10 Tf\n1 0 0 rg\n"
            "1 0 0 1 2 39 Tm (one) Tj\n1 0 0 1 2 27 Tm (two) Tj\n1 0 0 1 2 15 Tm (three) Tj\n"
            "1 0 0 1 2 3 Tm (four) Tj\n1 0 0 1 2 -9 Tm (five) Tj\nET\n");
  // Border and background: a pale fill, a border in the text colour inset
  // by half its width, the text inset by 3.
  EXPECT_EQ(appearance_content("<< /Subtype /FreeText /Rect [0 0 100 20] /Border [0 0 1] /C [1 1 0.8] "
                               "/DA (0 0 1 rg /Helv 10 Tf) /Contents (Hi) >>"),
            "1 1 0.8 rg\n0 0 100 20 re f\n0 0 1 RG\n1 w\n0.5 0.5 99 19 re S\n[] 0 d\n"
            "0 0 100 20 re W n\nBT\n/Helv 10 Tf\n0 0 1 rg\n1 0 0 1 3 8 Tm (Hi) Tj\nET\n");
  // Right-aligned: the line ends 2 before the right edge ("Hi" is 9.4 wide).
  EXPECT_NE(appearance_content("<< /Subtype /FreeText /Rect [0 0 200 50] /Q 2 /DA (/Helv 10 Tf) /Contents (Hi) >>")
                ->find("1 0 0 1 188.6 39 Tm (Hi)"),
            std::string::npos);
  // No Contents: only the set-up and ET.
  EXPECT_EQ(appearance_content("<< /Subtype /FreeText /Rect [0 0 20 20] >>"),
            "0 0 20 20 re W n\nBT\n/Helv 12 Tf\n0 0 0 rg\nET\n");
  // Characters outside WinAnsi are written as "?".
  EXPECT_NE(appearance_content("<< /Subtype /FreeText /Rect [0 0 200 50] /Contents <FEFF0041263A> >>")->find("(A?)"),
            std::string::npos);
}

TEST(FreeText, Callouts) {
  // A leader from (10, 10) to (50, 50) with no decoration; the box starts
  // 60 right of x0.
  const std::optional<std::string> c =
      appearance_content("<< /Subtype /FreeText /Rect [0 0 200 100] /CL [10 10 50 50] /RD [60 0 0 0] /Contents (x) >>");
  ASSERT_TRUE(c.has_value());
  EXPECT_TRUE(c->starts_with("0 0 0 RG\n1 1 1 rg\n0.5 w 1 J 1 j\n10 10 m\n50 50 l\nS\n60 0 140 100 re W n\n")) << *c;
  // A closed arrow without C: filled white, outlined in the text colour,
  // sized by the leader width 0.5.
  const std::optional<std::string> arrow = appearance_content(
      "<< /Subtype /FreeText /Rect [0 0 200 100] /CL [0 0 50 0 80 40] /RD [60 0 0 0] /LE /ClosedArrow "
      "/DA (1 0 0 rg) >>");
  ASSERT_TRUE(arrow.has_value());
  EXPECT_TRUE(
      arrow->starts_with("1 0 0 RG\n1 1 1 rg\n0.5 w 1 J 1 j\n0 0 m\n50 0 l\n80 40 l\nS\n"
                         "6.495 3.75 m 0 0 l 6.495 -3.75 l h B\n"))
      << *arrow;
  const char* none[] = {
      "<< /Subtype /FreeText /Rect [0 0 200 100] /CL [0 0 1 1 2] /RD [0 0 0 0] >>",            // five numbers
      "<< /Subtype /FreeText /Rect [0 0 200 100] /CL [0 0 1 1] /RD [-1 0 0 0] >>",             // negative inset
      "<< /Subtype /FreeText /Rect [0 0 200 100] /CL [0 0 1 1] >>",                            // RD missing
      "<< /Subtype /FreeText /Rect [0 0 200 100] /CL [0 0 1 1] /RD [100 0 100 0] >>",          // box under 1 wide
      "<< /Subtype /FreeText /Rect [0 0 200 100] /CL [0 0 1 1] /RD [0 0 0 0] /LE /Arrow >>",   // unknown style
      "<< /Subtype /FreeText /Rect [0 0 200 100] /CL [0 0 1 1] /RD [0 0 0 0] /LE [/Butt] >>",  // not a name
  };
  for (const char* row : none) {
    SCOPED_TRACE(row);
    EXPECT_EQ(appearance_content(row), std::nullopt);
  }
}

}  // namespace
}  // namespace vl::annot::appearance
