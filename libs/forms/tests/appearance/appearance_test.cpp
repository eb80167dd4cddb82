/*
 * Pins the drawing code's output as exact content-stream text, so a reordered operator or a
 * changed rounding shows up as a failed comparison. The pure helpers are run over tables of
 * literal input. From SingleLineText onward the tests build a one-page form through one_field and
 * draw its first widget. text_content joins those two steps and returns the stream's text, while
 * tests that need the stream's dictionary or a writable document call the drawing functions
 * themselves. The expected coordinates follow from the box, the font size and the widths of
 * Helvetica.
 */
#include "forms/appearance.hpp"

#include <gtest/gtest.h>

#include <limits>

#include "content/number_text.hpp"
#include "cos/names.hpp"
#include "forms/read_fields.hpp"
#include "test_support.hpp"

namespace vl::forms::appearance {
namespace {

namespace names = cos::names;
using test::content_of;
using test::dict_of;

TEST(Appearance, ParseDefaultAppearance) {
  struct Row {
    const char* da;
    // Font name, colour operator with its operands, and size. An empty string yields Helv, 0 g and
    // size 0. A later valid colour replaces an earlier one, so "0.5 g 1 0 0 rg" keeps 1 0 0 rg,
    // while the malformed x 0 0 rg leaves 0.5 g standing. Sizes are held to 0 to 300: -3 becomes 0
    // and 500 becomes 300.
    DefaultAppearance expected;
  };
  const Row rows[] = {
      {"", {"Helv", "0 g", 0}},
      {"/Helv 0 Tf 0 g", {"Helv", "0 g", 0}},
      {"/F1 14 Tf 1 0 0 rg", {"F1", "1 0 0 rg", 14}},
      {"//Cour 9 Tf", {"Cour", "0 g", 9}},  // every leading slash goes
      {"Tf /X 3 Tf", {"X", "0 g", 3}},      // Tf without two operands is skipped
      {"/Helv 500 Tf", {"Helv", "0 g", 300}},
      {"/Helv -3 Tf", {"Helv", "0 g", 0}},
      {"/Helv abc Tf", {"Helv", "0 g", 0}},
      {"/Helv nan Tf 0 g", {"Helv", "0 g", 0}},  // "nan" is no number
      {"/Helv 1e999 Tf", {"Helv", "0 g", 0}},    // infinite
      {"1e999 g", {"Helv", "0 g", 0}},
      {"0.5 g 1 0 0 rg", {"Helv", "1 0 0 rg", 0}},
      {"0.5 g x 0 0 rg", {"Helv", "0.5 g", 0}},
      {"1.0 g", {"Helv", "1.0 g", 0}},  // operands kept as written
      {"0 0 0 1 k", {"Helv", "0 0 0 1 k", 0}},
      {"inf 0 0 rg", {"Helv", "0 g", 0}},
  };
  for (const Row& row : rows) EXPECT_EQ(parse_da(row.da), row.expected) << row.da;
}

TEST(Appearance, NumberText) {
  // Pinned: every number of an appearance goes through this.
  EXPECT_EQ(content::format_number(0.0001), "0");
  // Three decimals are kept, and a value that rounds to zero loses its sign: -0.0001 prints as 0,
  // but -0.0006 rounds to -0.001.
  EXPECT_EQ(content::format_number(-0.0001), "0");
  EXPECT_EQ(content::format_number(3.0004), "3");
  EXPECT_EQ(content::format_number(612.0), "612");
  EXPECT_EQ(content::format_number(-0.0006), "-0.001");
  // PDF number syntax has no NaN, so it is written as 0.
  EXPECT_EQ(content::format_number(std::numeric_limits<double>::quiet_NaN()), "0");
}

TEST(Appearance, RotatedBoxes) {
  EXPECT_EQ(rotated_box(0, 20, 10), (AppearanceBox{std::nullopt, 20, 10}));
  // The box is given upright, so its sides swap at 90 and 270 degrees, and the matrix turns it
  // back onto the 20 by 10 rectangle. Here (x, y) goes to (20 - y, x): the far corner (10, 20)
  // lands on (0, 10), still inside the rectangle.
  EXPECT_EQ(rotated_box(90, 20, 10), (AppearanceBox{std::array<double, 6>{0, 1, -1, 0, 20, 0}, 10, 20}));
  EXPECT_EQ(rotated_box(180, 20, 10), (AppearanceBox{std::array<double, 6>{-1, 0, 0, -1, 20, 10}, 20, 10}));
  EXPECT_EQ(rotated_box(270, 20, 10), (AppearanceBox{std::array<double, 6>{0, -1, 1, 0, 0, 10}, 10, 20}));
}

TEST(Appearance, WidgetRotation) {
  const cos::Document doc = cos::Document::new_document();
  // Angles wrap into 0 to 270, so 450 gives 90 and -90 gives 270. A fraction is dropped before the
  // test for quarter turns, so 90.4 counts as 90, while 45 is no quarter turn and reads as 0.
  const std::pair<const char*, std::int64_t> rows[] = {
      {"<< /MK << /R 450 >> >>", 90},  {"<< /MK << /R -90 >> >>", 270}, {"<< /MK << /R 45 >> >>", 0},
      {"<< /MK << /R 90.4 >> >>", 90}, {"<< /MK << >> >>", 0},          {"<< >>", 0},
  };
  for (const auto& [widget, rotation] : rows) EXPECT_EQ(widget_rotation(doc, dict_of(widget)), rotation) << widget;
}

TEST(Appearance, Frames) {
  const cos::Document doc = cos::Document::new_document();
  struct Row {
    const char* widget;
    const char* frame;
    // How far the content must stay clear of the edge: the border width, or twice that for a
    // beveled border, whose inner edges take up another width. It is 0 when no border is drawn.
    double inset;
  };
  // A stroke is centred on its path, so the rectangle moves in by half the width: width 1 in a 20
  // by 10 box gives 0.5 0.5 19 9, width 2 gives 1 1 18 8. Without a border colour no border
  // appears, whatever /BS says. Non-numbers in a colour are skipped before its components are
  // counted, so [1 (x) 0 0] is the RGB colour 1 0 0, while [1 0] has two components and draws
  // nothing.
  const Row rows[] = {
      {"<< /BS << /W 3 >> >>", "", 0},
      {"<< /MK << /BG [1] >> >>", "1 g\n0 0 20 10 re f\n", 0},
      {"<< /MK << /BC [0 0 1] >> >>", "0 0 1 RG\n1 w\n0.5 0.5 19 9 re S\n[] 0 d\n", 1},
      {"<< /MK << /BC [0] >> /BS << /W 2 /S /D >> >>", "0 G\n2 w\n[3] 0 d\n1 1 18 8 re S\n[] 0 d\n", 2},
      {"<< /MK << /BC [0] >> /BS << /W 1 /S /U >> >>", "0 G\n1 w\n0 0.5 m 20 0.5 l S\n", 1},
      {"<< /MK << /BC [0] >> /BS << /W 1 /S /B >> >>",
       "0 G\n1 w\n0.5 0.5 19 9 re S\n[] 0 d\n1 g\n1 1 m 1 9 l 19 9 l 18 8 l 2 8 l 2 2 l f\n"
       "0.5 g\n19 9 m 19 1 l 1 1 l 2 2 l 18 2 l 18 8 l f\n",
       2},
      {"<< /MK << /BC [0] >> /BS << /W 0 >> >>", "", 0},
      {"<< /MK << /BC [1 0] >> >>", "", 0},
      {"<< /MK << /BC [] >> >>", "", 0},
      {"<< /MK << /BC [1 (x) 0 0] >> >>", "1 0 0 RG\n1 w\n0.5 0.5 19 9 re S\n[] 0 d\n", 1},
      {"<< /MK << /BC [0] >> /BS << /S /Beveled >> >>", "0 G\n1 w\n0.5 0.5 19 9 re S\n[] 0 d\n", 1},
  };
  for (const Row& row : rows) {
    const auto [frame, inset] = border_and_background(doc, dict_of(row.widget), 20, 10);
    EXPECT_EQ(frame, row.frame) << row.widget;
    EXPECT_EQ(inset, row.inset) << row.widget;
  }
}

TEST(Appearance, NonFiniteColoursAndWidthsDrawNoNaN) {
  // Colours and widths from the file that are not finite are dropped, so
  // "nan" and "inf" never reach content.
  const cos::Document doc = cos::Document::new_document();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  cos::Dictionary widget;
  widget.set(
      names::kMK,
      cos::Object(cos::Dictionary::from_iter(
          {{names::kBG, cos::Object(cos::Object::Array{cos::Object(nan)})},
           {names::kBC, cos::Object(cos::Object::Array{cos::Object(0.0), cos::Object(inf), cos::Object(0.0)})}})));
  // Dropping the NaN leaves /BG empty, and dropping the infinity leaves /BC with two components.
  // Neither is a colour, so nothing is drawn.
  EXPECT_EQ(border_and_background(doc, widget, 20, 10).first, "");
  cos::Dictionary widened = dict_of("<< /MK << /BC [0] >> >>");
  widened.set(names::kBS, cos::Object(cos::Dictionary::from_iter({{names::kW, cos::Object(nan)}})));
  // An unusable width falls back to 1, the same frame as with no /BS at all, instead of
  // suppressing the border.
  EXPECT_EQ(border_and_background(doc, widened, 20, 10).first, "0 G\n1 w\n0.5 0.5 19 9 re S\n[] 0 d\n");
}

// One widget of a field read from a one-page document.
struct OneField {
  cos::Document doc;
  Field field;
};

// Object 10 is field and widget in one and is listed both in the page's /Annots and in /Fields,
// which gives the field exactly one widget. Object numbers in extra must therefore avoid 10. The
// document is returned along with the field because the drawing calls need both.
OneField one_field(const std::string& field_entries, const std::string& acroform_extra = "",
                   std::vector<std::pair<std::uint32_t, std::string>> extra = {}) {
  extra.emplace_back(10, "<< /T (f) /Subtype /Widget " + field_entries + " >>");
  OneField out{test::form_document({{"[10 0 R]"}, "[10 0 R]", acroform_extra, extra}), {}};
  // Reading happens once the document sits in its final place, and at(0) throws if the entries
  // don't make a readable field.
  out.field = read_fields(out.doc).at(0);
  return out;
}

// The values are passed in separately, so field_entries needs no /V for text to be drawn.
std::string text_content(const std::string& field_entries, const std::vector<std::string>& values,
                         const std::string& acroform_extra = "") {
  const OneField f = one_field(field_entries, acroform_extra);
  return content_of(text_appearance(f.doc, f.field, f.field.widgets.at(0), values));
}

TEST(Appearance, SingleLineText) {
  // Size 0 means automatic, which gives 12 in this box. Text starts 2 points from the left, and
  // the baseline is half the height less 0.2555 times the size: 10 - 3.066 = 6.934.
  EXPECT_EQ(text_content("/FT /Tx /Rect [0 0 100 20] /DA (/Helv 0 Tf 0 g)", {"Hi"}),
            "/Tx BMC\nq\n0 0 100 20 re W n\nBT\n/Helv 12 Tf\n0 g\n1 0 0 1 2 6.934 Tm (Hi) Tj\nET\nQ\nEMC\n");
  // A long value shrinks, never below 4.
  const std::string shrunk = text_content("/FT /Tx /Rect [0 0 30 20] /DA (/Helv 0 Tf 0 g)", {std::string(40, 'W')});
  EXPECT_NE(shrunk.find("/Helv 4 Tf"), std::string::npos) << shrunk;
  // Centred and right quadding.
  EXPECT_NE(text_content("/FT /Tx /Q 2 /Rect [0 0 100 20] /DA (/Helv 10 Tf 0 g)", {"a"}).find("1 0 0 1 92.44 "),
            std::string::npos);
}

TEST(Appearance, PasswordAndComb) {
  // Flag 8192 marks a password field, so each character is drawn as an asterisk.
  EXPECT_NE(text_content("/FT /Tx /Ff 8192 /Rect [0 0 100 20]", {"abc"}).find("(***) Tj"), std::string::npos);
  const std::string comb =
      text_content("/FT /Tx /Ff 16777216 /MaxLen 5 /Rect [0 0 100 20] /DA (/Helv 10 Tf 0 g)", {"1234567"});
  // Five cells of 20 points, one character centred in each; 6 and 7 dropped.
  EXPECT_NE(comb.find("1 0 0 1 7.22 7.445 Tm (1) Tj\n1 0 0 1 27.22 7.445 Tm (2) Tj"), std::string::npos) << comb;
  EXPECT_NE(comb.find("(5) Tj"), std::string::npos);
  EXPECT_EQ(comb.find("(6) Tj"), std::string::npos);
  // Characters, not bytes, fill the cells.
  const std::string wide = text_content("/FT /Tx /Ff 16777216 /MaxLen 2 /Rect [0 0 100 20]", {"\xC3\xA9x"});
  // The two UTF-8 bytes of the accented letter become the single byte E9 in the font's encoding
  // and take one cell. Counting bytes would have pushed the x out of the second cell.
  EXPECT_NE(wide.find("(\xE9) Tj"), std::string::npos) << wide;
  EXPECT_NE(wide.find("(x) Tj"), std::string::npos) << wide;
  // MaxLen 0 is no comb.
  EXPECT_NE(text_content("/FT /Tx /Ff 16777216 /MaxLen 0 /Rect [0 0 100 20]", {"12"}).find("(12) Tj"),
            std::string::npos);
}

TEST(Appearance, MultiLineText) {
  const std::string three = text_content("/FT /Tx /Ff 4096 /Rect [0 0 100 60] /DA (/Helv 10 Tf 0 g)", {"a\r\nb"});
  // The carriage return and the line feed each end a line, hence the empty string between a and b.
  // Lines are 1.15 times the size apart: 38 - 11.5 = 26.5.
  EXPECT_NE(three.find("(a) Tj\n1 0 0 1 2 38 Tm () Tj\n1 0 0 1 2 26.5 Tm (b) Tj"), std::string::npos) << three;
  // A word wider than the field breaks between characters.
  const std::string broken = text_content("/FT /Tx /Ff 4096 /Rect [0 0 20 100] /DA (/Helv 10 Tf 0 g)", {"WWWW"});
  // A W is 9.44 wide at size 10 and the margins leave 16 of the 20 points, so two of them (18.88)
  // don't fit on a line.
  EXPECT_NE(broken.find("(W) Tj"), std::string::npos) << broken;
  // Automatic size stops at 4 however long the text.
  const std::string tiny =
      text_content("/FT /Tx /Ff 4096 /Rect [0 0 30 10] /DA (/Helv 0 Tf 0 g)", {std::string(500, 'x')});
  EXPECT_NE(tiny.find("/Helv 4 Tf"), std::string::npos);
}

TEST(Appearance, ChoiceFields) {
  const std::string list =
      text_content("/FT /Ch /Rect [0 0 100 40] /DA (/Helv 12 Tf 0 g) /Opt [(a) [(b) (Bee)] (c)] /TI 1", {"b"});
  // /TI 1 scrolls the first option away, so the selected one takes the top row. That row is 12 *
  // 1.15 = 13.8 high and starts 2 points below the top edge: 40 - 2 - 13.8 = 24.2. The highlight
  // comes before the text so that it lies behind it.
  EXPECT_NE(list.find("0.6 0.75 0.86 rg\n0 24.2 100 13.8 re f\n/Tx BMC"), std::string::npos) << list;
  EXPECT_NE(list.find("(Bee) Tj\n1 0 0 1 2 13.4 Tm (c) Tj\nET"), std::string::npos) << list;
  const std::string combo =
      text_content("/FT /Ch /Ff 131072 /Rect [0 0 100 20] /Opt [[(b) (Bee)]] /DA (/Helv 10 Tf 0 g)", {"b"});
  // The value is the export value b, and what is drawn is the display text paired with it in /Opt.
  EXPECT_NE(combo.find("(Bee) Tj"), std::string::npos);
}

TEST(Appearance, FontsFromTheForm) {
  // A DA font missing from /DR, or a symbol font, is drawn as Helv with the
  // built-in Helvetica.
  const std::string missing = text_content("/FT /Tx /Rect [0 0 100 20] /DA (/F9 10 Tf 0 g)", {"x"});
  EXPECT_NE(missing.find("/Helv 10 Tf"), std::string::npos);
  const OneField f =
      one_field("/FT /Tx /Rect [0 0 100 20] /DA (/Ti 10 Tf 0 g)",
                "/DR << /Font << /Ti 20 0 R /Sy << /Type /Font /Subtype /Type1 /BaseFont /Symbol >> >> >>",
                {{20, "<< /Type /Font /Subtype /Type1 /BaseFont /Times-Roman >>"}});
  const cos::Stream s = text_appearance(f.doc, f.field, f.field.widgets[0], {"x"});
  EXPECT_NE(content_of(s).find("/Ti 10 Tf"), std::string::npos);
  const cos::Dictionary* fonts = s.dict.get_dict(names::kResources)->get_dict(names::kFont);
  // The form's font stays an indirect reference to object 20 in the stream's resources; its
  // dictionary is not copied in.
  EXPECT_EQ(fonts->get("Ti")->as_reference(), std::optional<cos::ObjectId>(cos::ObjectId{20, 0}));
}

TEST(Appearance, RotatedTextWidget) {
  const OneField f = one_field("/FT /Tx /Rect [0 0 20 100] /MK << /R 90 >>");
  const cos::Stream s = text_appearance(f.doc, f.field, f.field.widgets[0], {"x"});
  // The 20 by 100 rectangle is laid out as 100 by 20, so the text runs along the long side, and
  // the matrix turns it into place.
  EXPECT_EQ(test::text_of(*s.dict.get(names::kMatrix)), "[0 1 -1 0 20 0]");
  EXPECT_EQ(test::text_of(*s.dict.get(names::kBBox)), "[0 0 100 20]");
}

TEST(Appearance, CheckMarks) {
  struct Row {
    const char* widget;
    FieldKind kind;
    const char* on;
  };
  // The caption character picks the shape: n a square, 8 a cross, u a diamond, and with no caption
  // a check box gets a tick. Coordinates scale with the box, so 4.4 at 20 points is 1.1 at 5, but
  // the line width doesn't drop below 1.
  const Row rows[] = {
      {"/Rect [0 0 20 20]", FieldKind::CheckBox, "0 G\n2 w 1 J 1 j\n4.4 10 m 8.4 5.6 l 16 15 l S\n"},
      {"/Rect [0 0 5 5]", FieldKind::CheckBox, "0 G\n1 w 1 J 1 j\n1.1 2.5 m 2.1 1.4 l 4 3.75 l S\n"},
      {"/Rect [0 0 20 20] /MK << /CA (n) >>", FieldKind::Radio, "0 g\n5.6 5.6 8.8 8.8 re f\n"},
      {"/Rect [0 0 20 20] /MK << /CA (8) >>", FieldKind::Radio, "0 G\n2 w 1 J\n5 5 m 15 15 l S\n5 15 m 15 5 l S\n"},
      {"/Rect [0 0 20 20] /MK << /CA (u) >>", FieldKind::CheckBox, "0 g\n10 16 m 16 10 l 10 4 l 4 10 l h f\n"},
  };
  for (const Row& row : rows) {
    OneField f = one_field(std::string("/FT /Btn ") + row.widget);
    // The kind comes from the row, as every field here is built as a plain /Btn. The state name is
    // given in its escaped spelling, and #20 must turn into a space before it becomes a key. The
    // call adds the streams to the document as new objects, so f can't be const.
    const cos::Dictionary ap = check_appearances(f.doc, f.field.widgets[0], row.kind, "A#20B");
    const cos::Dictionary* n = ap.get_dict(names::kN);
    ASSERT_NE(n, nullptr);
    // Two states: the on state comes first, then Off, whose stream exists but is empty.
    ASSERT_EQ(n->len(), 2u);
    EXPECT_EQ(test::str(n->iter()[0].first), "A B");
    EXPECT_EQ(content_of(*f.doc.object(n->get("A B")->as_reference()->number)->as_stream()), row.on) << row.widget;
    EXPECT_EQ(content_of(*f.doc.object(n->get(names::kOff)->as_reference()->number)->as_stream()), "");
  }
  // A radio button without a caption draws a filled circle.
  OneField radio = one_field("/FT /Btn /Ff 32768 /Rect [0 0 20 20]");
  const cos::Dictionary ap = check_appearances(radio.doc, radio.field.widgets[0], FieldKind::Radio, "x");
  const std::string circle =
      content_of(*radio.doc.object(ap.get_dict(names::kN)->get("x")->as_reference()->number)->as_stream());
  // The outline starts at (15, 10), five points right of the centre, and ends as a filled curve.
  // The control points between are left unpinned.
  EXPECT_EQ(circle.substr(0, 18), "0 g\n15 10 m 15 12.");
  EXPECT_EQ(circle.substr(circle.size() - 5), " c f\n");
}

}  // namespace
}  // namespace vl::forms::appearance
