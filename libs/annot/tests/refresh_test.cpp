// Drawing a comment anew, the rich text of text boxes, and Replace Text.
#include "annot/refresh.hpp"

#include <gtest/gtest.h>

#include "annot/addressing.hpp"
#include "annot/comment_edits.hpp"
#include "cos/names.hpp"
#include "test_support.hpp"

namespace vl::annot {
namespace {

namespace names = cos::names;
using test::annotation_at;
using test::dict_at;
using test::dict_of;
using test::document_of;
using test::object_of;

// An empty form whose Matrix is a quarter turn counterclockwise. Objects 4, 6 and 7 below share it
// as their old appearance.
constexpr const char* kForm =
    "<< /Type /XObject /Subtype /Form /BBox [0 0 1 1] /Matrix [0 1 -1 0 0 0] /Length 0 >>\n"
    "stream\n\nendstream";

// Each object is one starting state: 4 has all three appearances and a state, 5 holds AP by
// reference, 7 is a turned picture, and 8 is of a kind that cannot be redrawn.
TEST(RefreshAppearance, NormalAppearanceOnly) {
  cos::Document doc = document_of({
      {4, "<< /Subtype /Square /Rect [0 0 10 10] /C [1 0 0] /AP << /N 9 0 R /D 9 0 R /R 9 0 R >> /AS /On >>"},
      {5, "<< /Subtype /Square /Rect [0 0 10 10] /C [1 0 0] /AP 6 0 R >>"},
      {6, "<< /N 9 0 R /D 9 0 R >>"},
      {7, "<< /Subtype /Stamp /Rect [0 0 10 10] /VLPicture 9 0 R /VLPictureImage true /AP << /N 9 0 R >> >>"},
      {8, "<< /Subtype /Widget /Rect [0 0 10 10] /M (kept) >>"},
      {9, kForm},
  });
  ASSERT_TRUE(refresh_appearance(doc, {4, 0}).ok());
  const cos::Dictionary square = dict_at(doc, 4);
  const cos::Dictionary* ap = square.get_dict(names::kAP);
  ASSERT_NE(ap, nullptr);
  EXPECT_EQ(ap->len(), 1u);  // N only
  const cos::ObjectId first = *ap->get_reference(names::kN);
  // The new drawing goes into an object of its own. Writing over object 9 would change the other
  // comments that still point to it.
  EXPECT_NE(first.number, 9u);
  // AS picks one of several named appearances, and the new N is a single one.
  EXPECT_FALSE(square.contains_key(names::kAS));
  EXPECT_FALSE(square.contains_key(names::kM));       // no date
  ASSERT_TRUE(refresh_appearance(doc, {4, 0}).ok());  // twice: a second new object
  EXPECT_NE(*dict_at(doc, 4).get_dict(names::kAP)->get_reference(names::kN), first);

  // AP held by reference becomes a direct dictionary; the old one stays.
  ASSERT_TRUE(refresh_appearance(doc, {5, 0}).ok());
  EXPECT_EQ(dict_at(doc, 5).get(names::kAP)->kind(), cos::Object::Kind::Dictionary);
  // Object 6 might be shared, so it must keep both its entries.
  EXPECT_EQ(dict_at(doc, 6), dict_of("<< /N 9 0 R /D 9 0 R >>"));

  // A turned picture keeps the turn of its old appearance.
  ASSERT_TRUE(refresh_appearance(doc, {7, 0}).ok());
  const cos::ObjectId picture = *dict_at(doc, 7).get_dict(names::kAP)->get_reference(names::kN);
  // The dictionary of object 7 says nothing of a turn, so the Matrix of the old form is the only
  // source for it.
  EXPECT_EQ(*doc.object(picture.number)->as_stream()->dict.get(names::kMatrix), object_of("[0 1 -1 0 0 0]"));

  // Taken before the call, to show that a refusal leaves the comment as it was, its date included.
  const cos::Dictionary widget = dict_at(doc, 8);
  EXPECT_EQ(refresh_appearance(doc, {8, 0}).error().fmt(),
            "Widget comments can't be restyled yet (their appearance can't be regenerated)");
  EXPECT_EQ(dict_at(doc, 8), widget);
}

// Compares an array of numbers with a small tolerance, since values such as -3.6 come out of
// floating-point arithmetic. The ASSERTs guard the accesses after them, but leave only this
// helper; the calling test goes on.
void expect_near(const cos::Object& array, std::vector<double> expected) {
  ASSERT_NE(array.as_array(), nullptr);
  ASSERT_EQ(array.as_array()->size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(*(*array.as_array())[i].as_f64(), expected[i], 1e-9);
}

// The key must be present and hold a string; neither is checked.
std::string text_of(const cos::Dictionary& dict, cos::KeyView key) { return dict.get(key)->as_string()->to_text(); }

TEST(WriteRichText, FromContentsAndDefaultAppearance) {
  constexpr const char* kBody =
      "<?xml version=\"1.0\"?><body xmlns=\"http://www.w3.org/1999/xhtml\" "
      "xmlns:xfa=\"http://www.xfa.org/schema/xfa-data/1.0/\" xfa:spec=\"2.0.2\" style=\"";
  // The rows cover defaults and limits. Without DA, the text is 12pt, black and left. A line break
  // at the end of Contents adds an empty paragraph. Colour 0.5 becomes 80, as 127.5 rounds up to
  // 128, and 1.2 is cut to FF. Size 1000 is held to 400, and size 0 falls back to 12. Q 1 centres,
  // 2 aligns right, and the unknown 3 counts as left. The family stays Helvetica even for /Cour.
  const struct {
    const char* dict;
    std::string style;       // the style text
    std::string paragraphs;  // the body's content
    // DS repeats font, size, alignment and colour in a shorter form, so both texts must change
    // together.
    std::string default_style;
  } rows[] = {
      {"<< /Contents (a<b) >>",
       "font-size:12pt;text-align:left;color:#000000;font-weight:normal;font-style:normal;font-family:Helvetica;"
       "font-stretch:normal",
       "<p dir=\"ltr\">a&lt;b</p>", "font: Helvetica 12pt; text-align:left; color:#000000"},
      {"<< /Contents (one\\r\\ntwo\\n) /DA (1 0.5 0 rg /Cour 10.5 Tf) /Q 1 >>",
       "font-size:10.5pt;text-align:center;color:#FF8000;font-weight:normal;font-style:normal;font-family:Helvetica;"
       "font-stretch:normal",
       "<p dir=\"ltr\">one</p><p dir=\"ltr\">two</p><p dir=\"ltr\"></p>",
       "font: Helvetica 10.5pt; text-align:center; color:#FF8000"},
      {"<< /Contents (\"&\") /DA (1.2 0 0 rg /Helv 1000 Tf) /Q 3 >>",
       "font-size:400pt;text-align:left;color:#FF0000;font-weight:normal;font-style:normal;font-family:Helvetica;"
       "font-stretch:normal",
       "<p dir=\"ltr\">&quot;&amp;&quot;</p>", "font: Helvetica 400pt; text-align:left; color:#FF0000"},
      {"<< /Contents 5 0 R /DA (/Helv 0 Tf) /Q 2 >>",  // not a direct string: empty
       "font-size:12pt;text-align:right;color:#000000;font-weight:normal;font-style:normal;font-family:Helvetica;"
       "font-stretch:normal",
       "<p dir=\"ltr\"></p>", "font: Helvetica 12pt; text-align:right; color:#000000"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.dict);
    cos::Dictionary dict = dict_of(row.dict);
    write_rich_text(dict);
    // kBody ends inside the open style attribute, which is why the style follows directly and the
    // quote is closed here.
    EXPECT_EQ(text_of(dict, names::kRC), kBody + row.style + "\">" + row.paragraphs + "</body>");
    EXPECT_EQ(text_of(dict, names::kDS), row.default_style);
    // Writing again must not escape the text twice or pile up paragraphs.
    const cos::Dictionary once = dict;
    write_rich_text(dict);
    EXPECT_EQ(dict, once);  // a second call changes nothing
  }
}

// The page starts with one annotation at index 0. Each successful call then adds two, the
// strike-out and after it the caret, which gives the indices used below: 1 and 2, 3 and 4, 5 and
// 6.
TEST(ReplaceText, StrikeOutAndGroupedCaret) {
  cos::Document doc = document_of({{1, "<< /Type /Pages /Kids [3 0 R] >>"},
                                   {3, "<< /Type /Page /Annots [4 0 R] >>"},
                                   {4, "<< /Subtype /Square /Rect [0 0 1 1] >>"}});
  const EditStamp& stamp = test::kDated;
  // An empty selection is refused before anything is added; otherwise the strike-out below would
  // not be at index 1.
  EXPECT_EQ(replace_text(doc, 0, {}, "x", "Ann", {}, {}, stamp).error().fmt(), "select the text to replace first");
  // Three lines; the caret follows the last one given (10 high: size 6).
  const Quad lines[] = {
      {0, 30, 300, 30, 0, 20, 300, 20}, {0, 20, 50, 20, 0, 10, 50, 10}, {0, 10, 100, 10, 0, 0, 100, 0}};
  const auto strike = replace_text(doc, 0, lines, "better", "Ann", {}, {}, stamp);
  ASSERT_TRUE(strike.ok()) << strike.error().fmt();
  EXPECT_EQ(*strike, 1u);
  const cos::Dictionary out = annotation_at(doc, 0, 1);
  EXPECT_EQ(*out.get(names::kSubtype), object_of("/StrikeOut"));
  EXPECT_EQ(*out.get(names::kIT), object_of("/StrikeOutTextEdit"));
  // The strike-out leads the group, so it answers to nothing; the caret points to it.
  EXPECT_FALSE(out.contains_key(names::kIRT));
  const cos::Dictionary caret = annotation_at(doc, 0, 2);
  EXPECT_EQ(*caret.get(names::kSubtype), object_of("/Caret"));
  // The last line ends at x 100 with its bottom at y 0. Size 6 gives x 100 - 3 to 100 + 3, and y
  // from 0.6 * 6 = 3.6 below the bottom to 0.4 * 6 = 2.4 above it.
  expect_near(*caret.get(names::kRect), {97, -3.6, 103, 2.4});
  // IRT must be the very reference that the page lists at index 1, not a copy of the strike-out.
  EXPECT_EQ(*caret.get(names::kIRT), page_annots(doc, {3, 0})[1]);
  EXPECT_EQ(*caret.get(names::kRT), object_of("/Group"));
  EXPECT_EQ(*caret.get(names::kSubj), object_of("(Replace Text)"));
  EXPECT_EQ(*caret.get(names::kContents), object_of("(better)"));

  // The caret's size stays within 4 and 24.
  const Quad tall[] = {{0, 100, 10, 100, 0, 0, 10, 0}};
  const Quad thin[] = {{0, 2, 10, 2, 0, 0, 10, 0}};
  ASSERT_TRUE(replace_text(doc, 0, tall, "a", "", {}, {}, stamp).ok());
  // Six tenths of the height 100 would be 60, held to 24: x is 10 - 12 to 10 + 12, y is -14.4 to
  // 9.6.
  expect_near(*annotation_at(doc, 0, 4).get(names::kRect), {-2, -14.4, 22, 9.6});
  ASSERT_TRUE(replace_text(doc, 0, thin, "a", "", {}, {}, stamp).ok());
  // Here the height 2 would give 1.2, raised to 4: x is 10 - 2 to 10 + 2, y is -2.4 to 1.6.
  expect_near(*annotation_at(doc, 0, 6).get(names::kRect), {8, -2.4, 12, 1.6});
}

}  // namespace
}  // namespace vl::annot
