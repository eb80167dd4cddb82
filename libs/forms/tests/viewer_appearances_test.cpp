#include "forms/viewer_appearances.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "base/read_only_bytes.hpp"
#include "cos/names.hpp"
#include "cos/resolve.hpp"
#include "forms/limits.hpp"
#include "forms/read_fields.hpp"
#include "test_support.hpp"
#include "testkit/corpus.hpp"

namespace vl::forms {
namespace {

namespace names = cos::names;
using test::form_document;

// The widget's normal appearance stream; empty when it has none.
cos::Resolved<cos::Stream> normal_stream(const cos::Document& doc, cos::ObjectId widget) {
  const cos::Object reference(widget);
  const cos::Resolved<cos::Dictionary> dict = cos::dictionary(doc, cos::Resolved<cos::Object>(reference));
  const cos::Resolved<cos::Dictionary> ap = dict ? cos::dictionary(doc, dict, names::kAP) : dict;
  return ap ? cos::stream(doc, ap, names::kN) : cos::Resolved<cos::Stream>();
}

// The decoded normal appearance of the widget; "none" when it has none.
std::string normal_content(const cos::Document& doc, cos::ObjectId widget) {
  const cos::Resolved<cos::Stream> n = normal_stream(doc, widget);
  return n ? test::content_of(*n) : "none";
}

bool shows(const std::string& content, std::string_view text) {
  return content.find("(" + std::string(text) + ") Tj") != std::string::npos;
}

TEST(ViewerAppearances, TheLibreOfficeFormShowsItsValuesInACopyOnly) {
  VL_SKIP_WITHOUT_CORPUS();
  const cos::Document doc = cos::Document::load(std::make_shared<const base::ReadOnlyBytes>(testkit::read_file(
                                                    testkit::corpus_dir() / "pypdf__libreoffice-form.pdf")))
                                .value();
  const std::vector<Field> fields = read_fields(doc);
  const std::optional<cos::Document> copy = with_viewer_appearances(doc);
  ASSERT_TRUE(copy.has_value());
  EXPECT_FALSE(doc.has_changes());
  for (const auto& [name, value] : {std::pair{"First Name", "Alice"}, std::pair{"First Name_2", "Bob"}}) {
    const cos::ObjectId widget = test::field_named(fields, name).widgets.at(0).id;
    EXPECT_FALSE(shows(normal_content(doc, widget), value)) << name;
    EXPECT_TRUE(shows(normal_content(*copy, widget), value)) << normal_content(*copy, widget);
  }
  // The check boxes keep the state appearances their /AS picks from.
  const cos::ObjectId box = test::field_named(fields, "gdpr").widgets.at(0).id;
  EXPECT_EQ(test::text_of(*copy->object(box.number)), test::text_of(*doc.object(box.number)));
  // The form still asks other viewers for new appearances.
  EXPECT_EQ(acroform_dict(*copy)->get(names::kNeedAppearances)->as_bool(), std::optional<bool>(true));
}

// Two text widgets on one page: 10 with an appearance of its own, 11
// without; the AcroForm's extra entries given.
cos::Document two_texts(std::string_view acroform_extra) {
  return form_document(
      {{"[10 0 R 11 0 R]"},
       "[10 0 R 11 0 R]",
       std::string(acroform_extra),
       {{10,
         "<< /T (kept) /FT /Tx /Subtype /Widget /Rect [10 10 110 30] /DA (/Helv 10 Tf 0 g) /V (old) "
         "/AP << /N 12 0 R >> >>"},
        {11, "<< /T (drawn) /FT /Tx /Subtype /Widget /Rect [10 50 110 70] /DA (/Helv 10 Tf 0 g) /V (new) >>"},
        {12, "<< /Length 13 >>\nstream\n% as authored\nendstream"}}});
}

TEST(ViewerAppearances, WidgetsLackingOneGetOneAndAskedEveryOne) {
  const cos::Document doc = two_texts("");
  const std::optional<cos::Document> copy = with_viewer_appearances(doc);
  ASSERT_TRUE(copy.has_value());
  EXPECT_EQ(normal_content(*copy, {10, 0}), "% as authored");
  EXPECT_TRUE(shows(normal_content(*copy, {11, 0}), "new"));
  EXPECT_EQ(normal_content(doc, {11, 0}), "none");

  const std::optional<cos::Document> asked = with_viewer_appearances(two_texts("/NeedAppearances true"));
  ASSERT_TRUE(asked.has_value());
  EXPECT_TRUE(shows(normal_content(*asked, {10, 0}), "old"));
  EXPECT_TRUE(shows(normal_content(*asked, {11, 0}), "new"));
}

// Text widgets 10 on page 3 and 11 on page 4, both in the form's tree, and
// 12 on page 5, listed only by its page.
cos::Document widgets_on_pages_3_4_5() {
  return form_document({{"[10 0 R]", "[11 0 R]", "[12 0 R]"},
                        "[10 0 R 11 0 R]",
                        "",
                        {{10, "<< /T (first) /FT /Tx /Subtype /Widget /Rect [10 10 110 30] /V (one) >>"},
                         {11, "<< /T (second) /FT /Tx /Subtype /Widget /Rect [10 10 110 30] /V (two) >>"},
                         {12, "<< /T (third) /FT /Tx /Subtype /Widget /Rect [10 10 110 30] /V (three) >>"}}});
}

// Drawing some pages alone: only the widgets placed on those pages get
// appearances, whether the form's tree (10 on page 3, 11 on page 4) or only
// a page (12 on page 5) lists them.
TEST(ViewerAppearances, ThePagesGivenAloneGetAppearances) {
  const cos::Document doc = widgets_on_pages_3_4_5();
  const struct {
    std::vector<cos::ObjectId> pages;
    std::vector<bool> drawn;  // widgets 10, 11, 12
  } cases[] = {
      {{{3, 0}}, {true, false, false}},
      {{{4, 0}}, {false, true, false}},
      {{{5, 0}}, {false, false, true}},
      {{{5, 0}, {3, 0}}, {true, false, true}},
  };
  for (const auto& c : cases) {
    const std::optional<cos::Document> copy = with_viewer_appearances(doc, c.pages);
    ASSERT_TRUE(copy.has_value()) << c.pages.front().number;
    for (std::uint32_t i = 0; i < 3; ++i) {
      EXPECT_EQ(normal_content(*copy, {10 + i, 0}) != "none", c.drawn[i]) << c.pages.front().number << " " << i;
    }
  }
  EXPECT_FALSE(with_viewer_appearances(doc, std::vector<cos::ObjectId>{}).has_value());
}

// Over a walk's pages and the /Annots it took, the appearances are the
// whole document's: a widget the form's tree lists (10, 11) and one only a
// page lists (12) each get one, and a page without /Annots gets none.
TEST(ViewerAppearances, AWalksPagesAndAnnotationsGiveTheWholeDocumentsAppearances) {
  const cos::Document doc = widgets_on_pages_3_4_5();
  model::PageIndex walk;
  std::vector<cos::ObjectId> pages;
  for (std::size_t i = 0; i < walk.count(doc); ++i) pages.push_back(walk.page_id(doc, i).value());
  const std::optional<cos::Document> whole = with_viewer_appearances(doc);
  const std::optional<cos::Document> walked = with_viewer_appearances_walked(doc, pages, walk.annotations(doc));
  ASSERT_TRUE(whole.has_value());
  ASSERT_TRUE(walked.has_value());
  for (const auto& [number, value] : {std::pair{10u, "one"}, std::pair{11u, "two"}, std::pair{12u, "three"}}) {
    EXPECT_TRUE(shows(normal_content(*walked, {number, 0}), value)) << number;
    EXPECT_EQ(normal_content(*walked, {number, 0}), normal_content(*whole, {number, 0})) << number;
  }
  // The walk's pages without the annotations it took: no widget is placed.
  EXPECT_FALSE(with_viewer_appearances_walked(doc, pages, {}).has_value());
}

// No object number is left for a new appearance: the widget keeps the one
// it has.
TEST(ViewerAppearances, AWidgetNoNewAppearanceFitsKeepsItsOwn) {
  cos::Document doc = two_texts("/NeedAppearances true");
  doc.set_object(std::numeric_limits<std::uint32_t>::max() - 1, 0, cos::Object(true));
  const std::optional<cos::Document> copy = with_viewer_appearances(doc);
  ASSERT_TRUE(copy.has_value());
  EXPECT_EQ(normal_content(*copy, {10, 0}), "% as authored");
  EXPECT_EQ(normal_content(*copy, {11, 0}), "none");
}

// Each kind that shows its value as text shows it as filling the field in
// draws it: a text through its recognised format (a script of its own is
// not run), a combo box as its option's display text, a list box with its
// rows.
TEST(ViewerAppearances, TextComboAndListShowTheirValuesAsFillingDrawsThem) {
  const struct {
    const char* widget;
    const char* shown;
  } cases[] = {
      {"/FT /Tx /V (1234.5) /AA << /F << /S /JavaScript /JS (AFNumber_Format(2, 0, 0, 0, \"\", true);) >> >>",
       "1,234.50"},
      {"/FT /Tx /V (typed) /AA << /F << /S /JavaScript /JS (event.value = 'scripted';) >> >>", "typed"},
      {"/FT /Ch /Ff 131072 /Opt [[(e) (Shown)] (f)] /V (e)", "Shown"},
      {"/FT /Ch /Opt [(a) (b)] /V (b)", "a"},
      {"/FT /Ch /Opt [(a) (b)] /V (b)", "b"},
  };
  for (const auto& c : cases) {
    const cos::Document doc =
        form_document({{"[10 0 R]"},
                       "[10 0 R]",
                       "",
                       {{10, "<< /T (f) /Subtype /Widget /Rect [10 10 110 60] /DA (/Helv 10 Tf 0 g) " +
                                 std::string(c.widget) + " >>"}}});
    const std::optional<cos::Document> copy = with_viewer_appearances(doc);
    ASSERT_TRUE(copy.has_value()) << c.widget;
    EXPECT_TRUE(shows(normal_content(*copy, {10, 0}), c.shown)) << normal_content(*copy, {10, 0});
  }
}

TEST(ViewerAppearances, NoCopyWhenNoWidgetOnAPageLeavesItsValueToTheViewer) {
  const cos::Document drawn = form_document(
      {{"[10 0 R]"},
       "[10 0 R]",
       "/NeedAppearances false",
       {{10, "<< /T (kept) /FT /Tx /Subtype /Widget /Rect [10 10 110 30] /V (old) /AP << /N 12 0 R >> >>"},
        {12, "<< /Length 13 >>\nstream\n% as authored\nendstream"}}});
  EXPECT_FALSE(with_viewer_appearances(drawn).has_value());
  // Hidden, a button, a signature, or on no page.
  const cos::Document doc =
      form_document({{"[10 0 R 11 0 R 12 0 R 13 0 R]"},
                     "[10 0 R 11 0 R 12 0 R 13 0 R 14 0 R]",
                     "/NeedAppearances true",
                     {{10, "<< /T (hidden) /FT /Tx /Subtype /Widget /Rect [10 10 110 30] /F 2 /V (a) >>"},
                      {11, "<< /T (check) /FT /Btn /Subtype /Widget /Rect [10 40 30 60] /V /Yes >>"},
                      {12, "<< /T (push) /FT /Btn /Ff 65536 /Subtype /Widget /Rect [10 70 60 90] >>"},
                      {13, "<< /T (signature) /FT /Sig /Subtype /Widget /Rect [10 100 60 120] >>"},
                      {14, "<< /T (nowhere) /FT /Tx /Subtype /Widget /Rect [10 130 110 150] /V (b) >>"}}});
  EXPECT_FALSE(with_viewer_appearances(doc).has_value());
  EXPECT_FALSE(with_viewer_appearances(form_document({{"[]"}, "[]", "", {}})).has_value());
}

// A /DA naming a font the form does not have, one that is no /DA at all,
// and none: the value is drawn in the built-in Helvetica all the same.
TEST(ViewerAppearances, UnusableDefaultAppearancesDrawInHelvetica) {
  const cos::Document doc = form_document(
      {{"[10 0 R 11 0 R 12 0 R]"},
       "[10 0 R 11 0 R 12 0 R]",
       "/NeedAppearances true /DR << /Font << /F1 20 0 R >> >>",
       {{10, "<< /T (a) /FT /Tx /Subtype /Widget /Rect [10 10 110 30] /DA (/Missing 10 Tf 0 g) /V (one) >>"},
        {11, "<< /T (b) /FT /Tx /Subtype /Widget /Rect [10 40 110 60] /DA (Tf Tf \\( 1 2 3 /) /V (two) >>"},
        {12, "<< /T (c) /FT /Tx /Subtype /Widget /Rect [10 70 110 90] /V (three) >>"},
        {20, "<< /Type /Font /Subtype /Type3 >>"}}});
  const std::optional<cos::Document> copy = with_viewer_appearances(doc);
  ASSERT_TRUE(copy.has_value());
  for (const auto& [number, value] : {std::pair{10u, "one"}, std::pair{11u, "two"}, std::pair{12u, "three"}}) {
    const std::string content = normal_content(*copy, {number, 0});
    EXPECT_TRUE(shows(content, value)) << content;
    EXPECT_NE(content.find("/Helv "), std::string::npos) << content;
  }
}

// The font entry of the widget's normal appearance under that name, in PDF
// syntax; "none" when it has none.
std::string font_entry(const cos::Document& doc, cos::ObjectId widget, std::string_view name) {
  const cos::Resolved<cos::Stream> n = normal_stream(doc, widget);
  const cos::Dictionary* resources = n ? n->dict.get_dict(names::kResources) : nullptr;
  const cos::Dictionary* fonts = resources != nullptr ? resources->get_dict(names::kFont) : nullptr;
  const cos::Object* entry = fonts != nullptr ? fonts->get(name) : nullptr;
  return entry != nullptr ? test::text_of(*entry) : "none";
}

// A renderer loads a font once per object: the appearances made for a
// page of thousands of widgets refer to one object for each font instead of
// holding a copy each, and a font /DR refers to stays that one.
TEST(ViewerAppearances, TheAppearancesShareEachFontAsOneObject) {
  const std::string direct = "<< /Type /Font /Subtype /TrueType /BaseFont /Arial /Encoding /WinAnsiEncoding >>";
  const cos::Document doc = form_document(
      {{"[10 0 R 11 0 R 12 0 R 13 0 R 14 0 R]"},
       "[10 0 R 11 0 R 12 0 R 13 0 R 14 0 R]",
       "/NeedAppearances true /DR << /Font << /Ar " + direct + " /Ti 20 0 R >> >>",
       {{10, "<< /T (a) /FT /Tx /Subtype /Widget /Rect [10 10 110 30] /DA (/Helv 10 Tf 0 g) /V (one) >>"},
        {11, "<< /T (b) /FT /Tx /Subtype /Widget /Rect [10 40 110 60] /DA (/Missing 10 Tf 0 g) /V (two) >>"},
        {12, "<< /T (c) /FT /Tx /Subtype /Widget /Rect [10 70 110 90] /DA (/Ar 10 Tf 0 g) /V (three) >>"},
        {13, "<< /T (d) /FT /Tx /Subtype /Widget /Rect [10 100 110 120] /DA (/Ar 10 Tf 0 g) /V (four) >>"},
        {14, "<< /T (e) /FT /Tx /Subtype /Widget /Rect [10 130 110 150] /DA (/Ti 10 Tf 0 g) /V (five) >>"},
        {20, "<< /Type /Font /Subtype /Type1 /BaseFont /Times-Roman >>"}}});
  const std::optional<cos::Document> copy = with_viewer_appearances(doc);
  ASSERT_TRUE(copy.has_value());
  const auto object_text = [&](const std::string& reference) {
    const std::optional<cos::ObjectId> id = test::object_of(reference).as_reference();
    return id ? test::text_of(*copy->object(id->number)) : "no reference: " + reference;
  };
  const std::string helvetica = font_entry(*copy, {10, 0}, "Helv");
  EXPECT_EQ(font_entry(*copy, {11, 0}, "Helv"), helvetica);
  EXPECT_EQ(object_text(helvetica),
            test::text_of(
                test::object_of("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>")));
  const std::string arial = font_entry(*copy, {12, 0}, "Ar");
  EXPECT_EQ(font_entry(*copy, {13, 0}, "Ar"), arial);
  EXPECT_NE(arial, helvetica);
  EXPECT_EQ(object_text(arial), test::text_of(test::object_of(direct)));
  EXPECT_EQ(font_entry(*copy, {14, 0}, "Ti"), "20 0 R");
}

TEST(ViewerAppearances, LongValuesAndWidgetsPastTheBoundKeepWhatTheyHave) {
  const std::string long_value(limits::kMaxViewerValueBytes + 1, 'x');
  const cos::Document long_text =
      form_document({{"[10 0 R]"},
                     "[10 0 R]",
                     "/NeedAppearances true",
                     {{10, "<< /T (long) /FT /Tx /Subtype /Widget /Rect [10 10 110 30] /V (" + long_value + ") >>"}}});
  EXPECT_FALSE(with_viewer_appearances(long_text).has_value());

  // One widget more than the bound, none with an appearance: the last in
  // the form's order keeps none.
  test::FormSpec many{{""}, "", "", {}};
  std::string annots;
  for (std::uint32_t i = 0; i <= limits::kMaxViewerAppearances; ++i) {
    const std::uint32_t number = 10 + i;
    annots += std::to_string(number) + " 0 R ";
    many.objects.emplace_back(
        number, "<< /T (f" + std::to_string(i) + ") /FT /Tx /Subtype /Widget /Rect [10 10 50 30] /V (v) >>");
  }
  many.page_annots = {"[" + annots + "]"};
  many.fields = "[" + annots + "]";
  const cos::Document doc = form_document(many);
  const std::optional<cos::Document> copy = with_viewer_appearances(doc);
  ASSERT_TRUE(copy.has_value());
  const auto last = static_cast<std::uint32_t>(10 + limits::kMaxViewerAppearances);
  EXPECT_TRUE(shows(normal_content(*copy, {last - 1, 0}), "v"));
  EXPECT_EQ(normal_content(*copy, {last, 0}), "none");
}

}  // namespace
}  // namespace vl::forms
