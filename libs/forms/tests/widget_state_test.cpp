/*
 * Builds small PDF documents in memory, changes a form field's state, appearance or icon through
 * the library, and compares the resulting dictionaries and content streams with exact text. Each
 * test makes its own document, so no state passes between them. After a change the fields and
 * dictionaries are read again from the document, since the copies taken earlier do not show it.
 * Three tests also save the document and render it with pdftoppm; where that tool is missing they
 * skip from that point, after the library call has been checked.
 */
#include "forms/widget_state.hpp"

#include <gtest/gtest.h>

#include <limits>

#include "cos/names.hpp"
#include "forms/author/button_appearance.hpp"
#include "forms/read_fields.hpp"
#include "test_support.hpp"
#include "testkit/peer_tool.hpp"

namespace vl::forms {
namespace {

namespace names = cos::names;
using test::dict_at;
using test::form_document;
using test::text_of;

// A missing key and a value that is not a name both give "-", so a failed comparison prints a
// readable text instead of dereferencing null.
std::string name_of(const cos::Dictionary& d, std::string_view key) {
  const cos::Object* v = d.get(key);
  return v != nullptr && v->as_name() != nullptr ? test::str(*v->as_name()) : "-";
}

TEST(WidgetState, CheckingABoxWithoutAppearance) {
  // The box has no /AP and so no on-state: the state drawn for it becomes
  // its on-state, and /AS follows /V.
  cos::Document doc = form_document(
      {{"[10 0 R]"}, "[10 0 R]", "", {{10, "<< /T (c) /FT /Btn /Subtype /Widget /Rect [100 100 160 160] /F 4 >>"}}});
  const Field field = read_fields(doc).at(0);
  ASSERT_TRUE(set_field_state(doc, field, std::string("Yes")).ok());
  const cos::Dictionary widget = dict_at(doc, 10);
  EXPECT_EQ(name_of(widget, names::kV), "Yes");
  EXPECT_EQ(name_of(widget, names::kAS), "Yes");
  EXPECT_EQ(read_fields(doc).at(0).value, std::vector<std::string>{"Yes"});
  // The widget had no on-state when field was read, so this one can only come from the appearance
  // that set_field_state stored.
  EXPECT_EQ(read_fields(doc).at(0).widgets[0].on_state, std::optional<std::string>("Yes"));

  // The skip stands after the dictionary checks, so those still run on a machine without the tool.
  if (!testkit::tool_available("pdftoppm")) GTEST_SKIP() << "pdftoppm is not installed";
  const auto path = test::write_temp("checked.pdf", test::saved(doc));
  const std::optional<test::Gray> page = test::render_gray(path, nullptr);
  ASSERT_TRUE(page.has_value());
  std::size_t dark = 0;
  // PDF y grows upwards and image rows downwards: on the 300 high page, /Rect y 100 to 160 becomes
  // rows 140 to 199.
  for (std::size_t y = 300 - 160; y < 300 - 100; ++y) {
    for (std::size_t x = 100; x < 160; ++x) dark += page->at(x, y) < 128;
  }
  // Rows 0 to 99 are the part of the page above y 200, well clear of the box. A mark drawn at a
  // wrong offset or scale could show up here.
  std::size_t dark_outside = 0;
  for (std::size_t y = 0; y < 100; ++y) {
    for (std::size_t x = 0; x < 300; ++x) dark_outside += page->at(x, y) < 128;
  }
  // The box covers 60 x 60 = 3600 pixels. The low bound proves that a mark is there without tying
  // the test to its exact shape.
  EXPECT_GT(dark, 50u);
  EXPECT_EQ(dark_outside, 0u);
}

TEST(WidgetState, RotatedTextRunsAlongTheWidget) {
  // A tall widget turned a quarter: its text runs up the page, over far
  // more rows than the widget is wide.
  cos::Document doc = form_document({{"[10 0 R]"},
                                     "[10 0 R]",
                                     "",
                                     {{10,
                                       "<< /T (t) /FT /Tx /Subtype /Widget /Rect [100 40 130 260] /F 4 /MK << /R 90 >> "
                                       "/DA (/Helv 20 Tf 0 g) /V (WWWWWWWW) >>"}}});
  ASSERT_TRUE(refresh_field_appearance(doc, "t").ok());
  if (!testkit::tool_available("pdftoppm")) GTEST_SKIP() << "pdftoppm is not installed";
  const std::optional<test::Gray> page = test::render_gray(test::write_temp("turned.pdf", test::saved(doc)), nullptr);
  ASSERT_TRUE(page.has_value());
  // Starting from opposite ends means that a page with no dark pixel leaves first at the height
  // and last at 0, which the ASSERT_LT below rejects.
  std::size_t first = page->height;
  std::size_t last = 0;
  for (std::size_t y = 0; y < page->height; ++y) {
    for (std::size_t x = 100; x < 130; ++x) {
      // The comma joins both updates into the one statement the if governs; splitting them at the
      // comma without braces would update last for light pixels too.
      if (page->at(x, y) < 128) first = std::min(first, y), last = std::max(last, y);
    }
  }
  ASSERT_LT(first, last);
  // The widget is 30 wide and the font size 20, so one unturned line could not span 100 rows.
  EXPECT_GT(last - first, 100u);
  // /Rect y 40 to 260 becomes rows 40 to 259, and the text must stay within them.
  EXPECT_GE(first, 300u - 260u);
  EXPECT_LT(last, 300u - 40u);
}

TEST(WidgetState, RadioGroupAndOff) {
  cos::Document doc = form_document(
      {{"[11 0 R 12 0 R]"},
       "[10 0 R]",
       "",
       {{10, "<< /T (r) /FT /Btn /Ff 32768 /Kids [11 0 R 12 0 R] >>"},
        {11, "<< /Subtype /Widget /Parent 10 0 R /Rect [0 0 9 9] /AP << /N << /a 30 0 R /Off 30 0 R >> >> >>"},
        {12, "<< /Subtype /Widget /Parent 10 0 R /Rect [0 9 9 18] /AP << /N << /b 30 0 R /Off 30 0 R >> >> >>"},
        {30, "<< >>"}}});
  // The parent, 10, holds the group's /V, while each kid holds its own /AS. Kid 11 has no state b
  // and so must go to Off, and kid 12 takes b.
  ASSERT_TRUE(set_field_state(doc, read_fields(doc).at(0), std::string("b")).ok());
  EXPECT_EQ(name_of(dict_at(doc, 10), names::kV), "b");
  EXPECT_EQ(name_of(dict_at(doc, 11), names::kAS), "Off");
  EXPECT_EQ(name_of(dict_at(doc, 12), names::kAS), "b");
  // No state means off: /V is written as the name Off, yet read_fields reports an empty value, not
  // the text "Off".
  ASSERT_TRUE(set_field_state(doc, read_fields(doc).at(0), std::nullopt).ok());
  EXPECT_EQ(name_of(dict_at(doc, 10), names::kV), "Off");
  EXPECT_EQ(name_of(dict_at(doc, 12), names::kAS), "Off");
  EXPECT_TRUE(read_fields(doc).at(0).value.empty());
  // A state text with #20 is written as the name with a space.
  ASSERT_TRUE(set_field_state(doc, read_fields(doc).at(0), std::string("A#20B")).ok());
  // Neither kid has a state of this name; the call succeeds all the same and /V takes it.
  EXPECT_EQ(name_of(dict_at(doc, 10), names::kV), "A B");
}

TEST(WidgetState, MergeKeepsMatchingStates) {
  const cos::Document doc = test::document_of(
      {{10, "<< /AP << /N 20 0 R /D << /Yes 21 0 R /Off 22 0 R /Maybe 23 0 R >> /R << /X 24 0 R >> >> >>"}});
  const cos::Dictionary merged =
      merge_widget_appearance(doc, {10, 0}, test::dict_of("<< /N << /Yes 30 0 R /Off 31 0 R >> >>"));
  // Old /D states survive only where the new /N has the same state: Yes and Off stay, Maybe goes.
  // /R had only X, which matches nothing, so the whole entry is dropped. The new /N replaces the
  // old one.
  EXPECT_EQ(text_of(cos::Object(merged)), "<</N <</Yes 30 0 R/Off 31 0 R>>/D <</Yes 21 0 R/Off 22 0 R>>>>");
  // A single stream as /N has no named states to match, so the old /D and /R both go.
  const cos::Dictionary single = merge_widget_appearance(doc, {10, 0}, test::dict_of("<< /N 40 0 R >>"));
  EXPECT_EQ(text_of(cos::Object(single)), "<</N 40 0 R>>");
  // A /D that comes with the new appearance is kept as given, even beside a single /N stream.
  const cos::Dictionary own_down = merge_widget_appearance(doc, {10, 0}, test::dict_of("<< /N 40 0 R /D 41 0 R >>"));
  EXPECT_EQ(text_of(cos::Object(own_down)), "<</N 40 0 R/D 41 0 R>>");
}

TEST(WidgetState, RefreshByKind) {
  cos::Document doc = form_document(
      {{"[10 0 R 11 0 R 12 0 R 13 0 R]"},
       "[10 0 R 11 0 R 12 0 R 13 0 R]",
       "",
       {{10, "<< /T (t) /FT /Tx /Subtype /Widget /Rect [0 0 100 20] /V (v) /AP << /N 30 0 R /D 30 0 R >> >>"},
        {11, "<< /T (c) /FT /Btn /Subtype /Widget /Rect [0 0 20 20] >>"},
        {12,
         "<< /T (p) /FT /Btn /Ff 65536 /Subtype /Widget /Rect [0 0 100 20] "
         "/MK << /BG [1 1 1] /BC [0 0 0] /CA (OK) >> >>"},
        {13, "<< /T (s) /FT /Sig /Subtype /Widget /Rect [0 0 100 20] /MK << /BC [0] >> >>"},
        {30, "<< >>"}}});
  // One field of each kind: text, check box, push button and signature. The error checked next is
  // for a name none of them has.
  for (const char* name : {"t", "c", "p", "s"}) ASSERT_TRUE(refresh_field_appearance(doc, name).ok()) << name;
  EXPECT_EQ(refresh_field_appearance(doc, "zz").error().fmt(), "there is no field named zz");
  const cos::Dictionary text_ap = *dict_at(doc, 10).get_dict(names::kAP);
  EXPECT_FALSE(text_ap.contains_key(names::kD));  // a single stream leaves no down states
  // Fields come back in /Fields order, so index 1 is the check box c. It had no /AP, and
  // refreshing alone gives it the on-state Yes.
  EXPECT_EQ(read_fields(doc)[1].widgets[0].on_state, std::optional<std::string>("Yes"));
  // Follows /N as a reference to its stream object, so it fits only widgets whose /N is a single
  // indirect stream, not a dictionary of states.
  const auto content = [&](std::uint32_t widget) {
    const cos::Dictionary dict = dict_at(doc, widget);
    const cos::Object* n = dict.get_dict(names::kAP)->get(names::kN);
    return test::content_of(*doc.object(n->as_reference()->number)->as_stream());
  };
  // The 1 wide border is inset by half its width, hence 0.5 and 99 x 19 in a 100 x 20 box, so the
  // stroke stays inside. The baseline 6.640 equals 20 / 2 - 0.35 * 9.60.
  EXPECT_EQ(content(12),
            "1 1 1 rg 0 0 100.000 20.000 re f\n0 0 0 RG 1 w 0.5 0.5 99.000 19.000 re S\n"
            "BT /Helv 9.60 Tf 0 g 1 0 0 1 43.472 6.640 Tm (OK) Tj ET\n");
  EXPECT_EQ(content(13), "");  // a gray border draws nothing here
}

TEST(WidgetState, PushButtonCaptionSizesAndIcons) {
  struct Row {
    double height;
    const char* size;
  };
  // The sizes fit 0.6 * (height - 4), capped at 14: 22 gives 10.80, 12 gives 4.80, and 50 would
  // give 27.60 but stops at 14.00.
  for (const Row& row : {Row{22, "10.80"}, Row{12, "4.80"}, Row{50, "14.00"}}) {
    const cos::Document doc =
        test::document_of({{10, "<< /Rect [0 0 100 " + std::to_string(row.height) + "] /MK << /CA (Go) >> >>"}});
    // The document has no form to read fields from, so the Widget is filled in by hand. Its id
    // must name object 10, where the caption in /MK is found.
    Widget w;
    w.id = {10, 0};
    w.rect = {0, 0, 100, row.height};
    const std::string c = test::content_of(author::push_button_appearance(doc, w));
    EXPECT_NE(c.find(std::string("/Helv ") + row.size + " Tf"), std::string::npos) << c;
  }
  const cos::Document doc = test::document_of(
      {{10, "<< /Rect [0 0 102 52] /MK << /CA (Go) /TP 1 /I 11 0 R >> >>"},
       {11, "<< /Type /XObject /Subtype /Form /BBox [0 0 200 100] /Length 0 >>\nstream\n\nendstream"}});
  Widget w;
  w.id = {10, 0};
  w.rect = {0, 0, 102, 52};
  // One unit of margin on each side leaves 100 x 50 of the 102 x 52 box, so the 200 x 100 icon is
  // scaled by 0.5 and moved by 1. With /TP 1 the caption Go is not drawn.
  EXPECT_EQ(test::content_of(author::push_button_appearance(doc, w)),
            "q 0.500000 0 0 0.500000 1.000 1.000 cm /Icon Do Q\n");
}

TEST(WidgetState, SetFieldImage) {
  cos::Document doc = form_document(
      {{"[10 0 R 11 0 R]"},
       "[10 0 R 11 0 R]",
       "",
       {{10, "<< /T (b) /FT /Btn /Ff 65536 /Subtype /Widget /Rect [0 0 50 50] /MK << /TP 2 >> >>"},
        {11, "<< /T (t) /FT /Tx /Subtype /Widget /Rect [0 0 50 50] >>"},
        {20,
         "<< /Type /XObject /Subtype /Image /Width 1 /Height 1 /ColorSpace /DeviceGray /BitsPerComponent 8 "
         "/Length 1 >>\nstream\nA\nendstream"}}});
  // A refused call must leave no new object behind, so the next free number is compared before and
  // after.
  const std::uint32_t before = doc.next_object_number();
  EXPECT_EQ(author::set_field_image(doc, "t", {20, 0}, 1, 1).error().fmt(), "t is not a button or image field");
  EXPECT_EQ(doc.next_object_number(), before);
  ASSERT_TRUE(author::set_field_image(doc, "b", {20, 0}, 0, 0).ok());
  const cos::Dictionary widget = dict_at(doc, 10);
  const cos::Dictionary* mk = widget.get_dict(names::kMK);
  // The field's own caption position survives; setting the icon adds /I to /MK and does not
  // rebuild it from nothing.
  EXPECT_EQ(mk->get_i64(names::kTP), std::optional<std::int64_t>(2));
  // /I refers to a form that draws the image as /Im0, not to image 20 itself. Given 0 and 0, its
  // matrix still scales by 1, as a zero scale would collapse the image.
  const cos::Stream icon = *doc.object(mk->get(names::kI)->as_reference()->number)->as_stream();
  EXPECT_EQ(test::content_of(icon), "q 1 0 0 1 0 0 cm /Im0 Do Q");
}

TEST(WidgetState, NonFiniteFrameColoursDrawNothing) {
  // A colour array from the file with an infinite component is no colour.
  cos::Document doc = test::document_of({{10, "<< /Rect [0 0 100 20] /MK << /CA (Go) >> >>"}});
  // PDF syntax has no way to write infinity or NaN, so the values are set on the objects in
  // memory. Both w and mk are copies: mk must go back into w, and w into the document.
  cos::Dictionary w = dict_at(doc, 10);
  cos::Dictionary mk = *w.get_dict(names::kMK);
  mk.set(names::kBG, cos::Object(cos::Object::Array{
                         cos::Object(1.0), cos::Object(std::numeric_limits<double>::infinity()), cos::Object(1.0)}));
  mk.set(names::kBC, cos::Object(cos::Object::Array{cos::Object(std::numeric_limits<double>::quiet_NaN()),
                                                    cos::Object(0.0), cos::Object(0.0)}));
  w.set(names::kMK, cos::Object(mk));
  doc.set_object(10, 0, cos::Object(w));
  Widget widget;
  widget.id = {10, 0};
  widget.rect = {0, 0, 100, 20};
  const std::string c = test::content_of(author::push_button_appearance(doc, widget));
  // Opening with BT shows that no fill or border operators come before the caption.
  EXPECT_EQ(c.substr(0, 3), "BT ") << c;
  EXPECT_EQ(c.find("nan"), std::string::npos);
  EXPECT_EQ(c.find("inf"), std::string::npos);
}

TEST(WidgetState, NonFiniteRectDrawsCleanly) {
  // A NaN or infinite /Rect reads as empty: the appearance is a 1 x 1 box
  // and pdftoppm finds nothing to complain about.
  cos::Document doc = form_document(
      {{"[10 0 R]"}, "[10 0 R]", "", {{10, "<< /T (t) /FT /Tx /Subtype /Widget /V (x) /MK << /BC [0] >> >>"}}});
  // The rectangle is set in memory, as these numbers cannot be written in PDF syntax.
  cos::Dictionary w = dict_at(doc, 10);
  w.set(names::kRect,
        cos::Object(cos::Object::Array{cos::Object(std::numeric_limits<double>::quiet_NaN()), cos::Object(0),
                                       cos::Object(std::numeric_limits<double>::infinity()), cos::Object(10)}));
  doc.set_object(10, 0, cos::Object(w));
  ASSERT_TRUE(refresh_field_appearance(doc, "t").ok());
  const cos::Dictionary refreshed = dict_at(doc, 10);
  const cos::Object* n = refreshed.get_dict(names::kAP)->get(names::kN);
  const std::string c = test::content_of(*doc.object(n->as_reference()->number)->as_stream());
  EXPECT_EQ(c.find("nan"), std::string::npos);
  EXPECT_EQ(c.find("inf"), std::string::npos);
  if (!testkit::tool_available("pdftoppm")) GTEST_SKIP() << "pdftoppm is not installed";
  std::string errors;
  ASSERT_TRUE(test::render_gray(test::write_temp("nan.pdf", test::saved(doc)), &errors).has_value());
  EXPECT_EQ(errors.find("Syntax Error"), std::string::npos) << errors;
}

}  // namespace
}  // namespace vl::forms
